#include "services/local_bgm_service.h"

#include "services/folder_picker.h"
#include "services/local_folder_scan.h"
#include "services/local_worship_service.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

#include <QPointer>
#include <algorithm>

namespace lumora {

LocalBgmService::LocalBgmService(SettingsStore &store, FolderPicker *picker, QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_picker(picker)
{
}

std::optional<QString> LocalBgmService::savedFolderPath() const
{
    return m_store->readString(SettingsKeys::localBgmFolderPath);
}

QCoro::Task<std::optional<QStringList>> LocalBgmService::pickAndScan()
{
    if (!LocalWorshipService::ensurePermission() || !m_picker)
        co_return std::nullopt;
    QPointer<LocalBgmService> self(this);
    const std::optional<QString> folder = co_await m_picker->pickFolder();
    if (!self || !folder)
        co_return std::nullopt;
    savePath(*folder);
    co_return scanFolder(*folder);
}

QStringList LocalBgmService::rescanSavedFolder() const
{
    const std::optional<QString> folder = savedFolderPath();
    if (!folder || !LocalWorshipService::ensurePermission())
        return {};
    return scanFolder(*folder);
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
    std::sort(list.begin(), list.end());
    m_store->setStringList(SettingsKeys::hiddenBgmPaths, list);
}

void LocalBgmService::clearFolder()
{
    savePath(std::nullopt);
}

QSet<QString> LocalBgmService::hiddenPaths() const
{
    const QStringList list = m_store->stringListValue(SettingsKeys::hiddenBgmPaths);
    return QSet<QString>(list.begin(), list.end());
}

void LocalBgmService::savePath(const std::optional<QString> &path)
{
    if (path)
        m_store->setString(SettingsKeys::localBgmFolderPath, LocalFolderScan::normalized(*path));
    else
        m_store->remove(SettingsKeys::localBgmFolderPath);
}

} // namespace lumora
