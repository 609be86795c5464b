/*
 * Turns the MP3 files of one folder into chapter items that carry the file path as their audio
 * source. Picking and rescanning both pass a folder to scanFolder, which builds an item per file
 * through itemForFile and orders them by display name.
 */
#include "services/local_worship_service.h"

#include "services/local_folder_scan.h"
#include "settings/settings_keys.h"

#include <QFileInfo>
#include <algorithm>

namespace lumora {

LocalWorshipService::LocalWorshipService(SettingsStore &store, FolderPicker *picker, QObject *parent)
    : LocalFolderService(store, picker, SettingsKeys::localWorshipFolderPath, parent)
{
}

QCoro::Task<std::optional<ChapterList>> LocalWorshipService::pickAndScan()
{
    const std::optional<QString> folder = co_await pickAndSave();
    if (!folder)
        co_return std::nullopt;
    co_return scanFolder(*folder);
}

ChapterList LocalWorshipService::rescanSavedFolder() const
{
    const std::optional<QString> folder = folderToRescan();
    return folder ? scanFolder(*folder) : ChapterList();
}

BibleChapter LocalWorshipService::itemForFile(const QString &filePath)
{
    // "/music/Songs/a.mp3" gives "Songs". A file directly under the root has no parent folder name
    // and takes the fallback label.
    QString folderName = QFileInfo(QFileInfo(filePath).path()).fileName();
    if (folderName.isEmpty())
        folderName = QStringLiteral("Локални");
    QString displayName = QFileInfo(filePath).fileName();
    // The four characters of the extension go whatever their case, so "Song.MP3" shows as "Song".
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
    // Files such as "a.MP3" and "a.mp3" share a display name; the stable sort keeps them in the
    // path order mp3Files gave.
    std::stable_sort(items.begin(), items.end(),
                     [](const BibleChapter &a, const BibleChapter &b) { return a.displayName() < b.displayName(); });
    return items;
}

} // namespace lumora
