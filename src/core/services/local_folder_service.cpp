/*
 * Remembers one folder under the settings key given at construction and lets the user choose it
 * through the picker. Derived services await pickAndSave or call folderToRescan, then scan the
 * path they receive.
 */
#include "services/local_folder_service.h"

#include "services/folder_picker.h"
#include "services/local_folder_scan.h"
#include "settings/settings_store.h"

#include <QPointer>

namespace lumora {

LocalFolderService::LocalFolderService(SettingsStore &store, FolderPicker *picker, QLatin1StringView folderKey,
                                       QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_picker(picker)
    , m_folderKey(folderKey)
{
}

std::optional<QString> LocalFolderService::savedFolderPath() const { return m_store->readString(m_folderKey); }

void LocalFolderService::clearFolder() { savePath(std::nullopt); }

QCoro::Task<std::optional<QString>> LocalFolderService::pickAndSave()
{
    if (!ensurePermission() || !m_picker)
        co_return std::nullopt;
    // The service may be deleted while the dialog is open. The QPointer then turns null, and the
    // check after the await returns before any member is used.
    QPointer<LocalFolderService> self(this);
    std::optional<QString> folder = co_await m_picker->pickFolder();
    if (!self || !folder)
        co_return std::nullopt;
    savePath(*folder);
    // This is the path as picked; only the stored copy is normalized, so a scan has to normalize
    // it again.
    co_return folder;
}

std::optional<QString> LocalFolderService::folderToRescan() const
{
    std::optional<QString> folder = savedFolderPath();
    if (!folder || !ensurePermission())
        return std::nullopt;
    return folder;
}

void LocalFolderService::savePath(const std::optional<QString> &path)
{
    if (path)
        m_store->setString(m_folderKey, LocalFolderScan::normalized(*path));
    else
        m_store->remove(m_folderKey);
}

} // namespace lumora
