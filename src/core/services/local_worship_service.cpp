#include "services/local_worship_service.h"

#include "services/folder_picker.h"
#include "services/local_folder_scan.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

#include <QFileInfo>
#include <QPointer>
#include <algorithm>

namespace lumora {

LocalWorshipService::LocalWorshipService(SettingsStore &store, FolderPicker *picker, QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_picker(picker)
{
}

std::optional<QString> LocalWorshipService::savedFolderPath() const
{
    return m_store->readString(SettingsKeys::localWorshipFolderPath);
}

QCoro::Task<std::optional<ChapterList>> LocalWorshipService::pickAndScan()
{
    if (!ensurePermission() || !m_picker)
        co_return std::nullopt;
    QPointer<LocalWorshipService> self(this);
    const std::optional<QString> folder = co_await m_picker->pickFolder();
    if (!self || !folder)
        co_return std::nullopt;
    savePath(*folder);
    co_return scanFolder(*folder);
}

ChapterList LocalWorshipService::rescanSavedFolder() const
{
    const std::optional<QString> folder = savedFolderPath();
    if (!folder || !ensurePermission())
        return {};
    return scanFolder(*folder);
}

void LocalWorshipService::clearFolder()
{
    savePath(std::nullopt);
}

void LocalWorshipService::savePath(const std::optional<QString> &path)
{
    if (path)
        m_store->setString(SettingsKeys::localWorshipFolderPath, LocalFolderScan::normalized(*path));
    else
        m_store->remove(SettingsKeys::localWorshipFolderPath);
}

BibleChapter LocalWorshipService::itemForFile(const QString &filePath)
{
    QString folderName = QFileInfo(QFileInfo(filePath).path()).fileName();
    if (folderName.isEmpty())
        folderName = QStringLiteral("Локални");
    QString displayName = QFileInfo(filePath).fileName();
    if (displayName.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive))
        displayName.chop(4);
    return BibleChapter(QStringLiteral("local_") + filePath, QStringLiteral("0000"), folderName, displayName,
                        folderName, displayName, filePath, -1);
}

ChapterList LocalWorshipService::scanFolder(const QString &folderPath)
{
    ChapterList items;
    for (const QString &path : LocalFolderScan::mp3Files(folderPath))
        items.append(itemForFile(path));
    std::stable_sort(items.begin(), items.end(), [](const BibleChapter &a, const BibleChapter &b) {
        return a.displayName() < b.displayName();
    });
    return items;
}

} // namespace lumora
