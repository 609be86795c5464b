#pragma once

#include "services/local_folder_service.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace lumora {

// The user's own folder of background music: remembered in the settings
// store ("local_bgm_folder_path"), picked with the folder picker, scanned (not
// recursively) for MP3 paths, leaving out the files the user hid
// ("hidden_bgm_paths", kept when the folder is cleared). Nothing here throws.
class LocalBgmService : public LocalFolderService
{
    Q_OBJECT

public:
    // The store and the picker must outlive the service.
    LocalBgmService(SettingsStore &store, FolderPicker *picker, QObject *parent = nullptr);

    // Opens the picker; a chosen folder is saved and its scan returned. None
    // when cancelled (nothing changes then).
    QCoro::Task<std::optional<QStringList>> pickAndScan();
    // The scan of the saved folder; empty when none is saved or it is gone.
    QStringList rescanSavedFolder() const;
    // The MP3 paths directly in the folder that are not hidden, sorted.
    QStringList scanFolder(const QString &folderPath) const;
    // Hides a file from every later scan.
    void hidePath(const QString &path);
    QSet<QString> hiddenPaths() const;
};

} // namespace lumora
