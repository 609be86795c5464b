/*
 * Keeps a list of background music from one folder, minus the files the user hid. Picking and
 * rescanning both end in scanFolder, which filters the sorted MP3 paths against the hidden set.
 * That set is read from the settings store on each scan, so a path added by hidePath is gone from
 * the next one.
 */
#include "services/local_bgm_service.h"

#include "services/local_folder_scan.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

#include <algorithm>

namespace lumora {

LocalBgmService::LocalBgmService(SettingsStore &store, FolderPicker *picker, QObject *parent)
    : LocalFolderService(store, picker, SettingsKeys::localBgmFolderPath, parent)
{
}

QCoro::Task<std::optional<QStringList>> LocalBgmService::pickAndScan()
{
    const std::optional<QString> folder = co_await pickAndSave();
    // None can also mean the service was destroyed during the dialog, so scanFolder, which uses
    // the store, must not run.
    if (!folder)
        co_return std::nullopt;
    co_return scanFolder(*folder);
}

QStringList LocalBgmService::rescanSavedFolder() const
{
    const std::optional<QString> folder = folderToRescan();
    return folder ? scanFolder(*folder) : QStringList();
}

QStringList LocalBgmService::scanFolder(const QString &folderPath) const
{
    const QSet<QString> hidden = hiddenPaths();
    QStringList paths = LocalFolderScan::mp3Files(folderPath);
    paths.removeIf([&hidden](const QString &p) { return hidden.contains(p); });
    return paths;
}

void LocalBgmService::hidePath(const QString &path)
{
    QSet<QString> hidden = hiddenPaths();
    if (hidden.contains(path))
        return;
    hidden.insert(path);
    QStringList list(hidden.begin(), hidden.end());
    // A QSet has no fixed order; sorting makes the same set always store as the same list.
    std::sort(list.begin(), list.end());
    store()->setStringList(SettingsKeys::hiddenBgmPaths, list);
}

QSet<QString> LocalBgmService::hiddenPaths() const
{
    const QStringList list = store()->stringListValue(SettingsKeys::hiddenBgmPaths);
    return QSet<QString>(list.begin(), list.end());
}

} // namespace lumora
