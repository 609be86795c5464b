#pragma once

#include "models/bible_chapter.h"
#include "services/local_folder_service.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace lumora {

// The user's own folder of worship songs: remembered in the settings store
// ("local_worship_folder_path"), picked with the folder picker, scanned (not
// recursively) for MP3 files, each becoming a local item whose audioUriStr is
// its path. Nothing here throws: a missing folder gives an empty list.
class LocalWorshipService : public LocalFolderService
{
    Q_OBJECT

public:
    // The store and the picker must outlive the service.
    LocalWorshipService(SettingsStore &store, FolderPicker *picker, QObject *parent = nullptr);

    // Opens the picker; a chosen folder is saved and its scan returned. None
    // when cancelled (nothing changes then).
    QCoro::Task<std::optional<ChapterList>> pickAndScan();
    // The scan of the saved folder; empty when none is saved or it is gone
    // (the saved path then stays).
    ChapterList rescanSavedFolder() const;

    // The MP3 files directly in the folder, as items sorted by displayName.
    static ChapterList scanFolder(const QString &folderPath);
    // The item of one file: id "local_" + path, folder and file names.
    static BibleChapter itemForFile(const QString &filePath);
};

} // namespace lumora
