#pragma once

#include <QLatin1StringView>
#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace lumora {

class FolderPicker;
class SettingsStore;

// A folder of the user's own MP3 files, remembered under one settings key
// and picked with the folder picker. The services built on it differ only in
// their key and in what a scan of the folder gives. Nothing here throws.
class LocalFolderService : public QObject
{
    Q_OBJECT

public:
    std::optional<QString> savedFolderPath() const;
    // Forgets the folder.
    void clearFolder();
    // The desktop grants file access without asking.
    static bool ensurePermission() { return true; }

protected:
    // The store and the picker must outlive the service.
    LocalFolderService(SettingsStore &store, FolderPicker *picker, QLatin1StringView folderKey, QObject *parent);

    // Opens the picker and saves the chosen folder. None when cancelled or
    // when the service went away while the picker was open (nothing is
    // written then, and the caller must not touch the service).
    QCoro::Task<std::optional<QString>> pickAndSave();
    // The saved folder when it may be scanned now; none when none is saved.
    std::optional<QString> folderToRescan() const;

    SettingsStore *store() const { return m_store; }

private:
    void savePath(const std::optional<QString> &path);

    SettingsStore *m_store;
    FolderPicker *m_picker;
    QLatin1StringView m_folderKey;
};

} // namespace lumora
