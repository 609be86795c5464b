/*
 * Removes unfinished files at start and settles the folders of an interrupted Bible import.
 * cleanAtStart goes through the download folders, then the import folders, then the temporary
 * folder, and the helpers add each path they dealt with to one shared list. A removal that fails
 * raises no error; its path just stays out of the list.
 */
#include "download/leftover_files.h"

#include "download/download_layout.h"
#include "platform/app_paths.h"
#include "platform/log.h"
#include "platform/part_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumora::LeftoverFiles {

namespace {

void removePartFiles(const QString &folder, QStringList &done)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    // A listing leaves out hidden and system files unless they are asked for.
    const QStringList parts = dir.entryList({QLatin1Char('*') + PartFile::suffix()},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : parts) {
        const QString path = dir.filePath(name);
        if (QFile::remove(path))
            done.append(path);
    }
}

// A folder holding just a hidden file does not count as empty, and neither does a missing folder,
// so callers need no check of their own.
bool isEmptyDir(const QString &path)
{
    const QDir dir(path);
    return dir.exists() && dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

void cleanImport(QStringList &done)
{
    const QString base = AppPaths::userAssetsDir();
    const QString target = base + QStringLiteral("/bible");
    const QString staging = base + QStringLiteral("/bible.import");
    const QString old = base + QStringLiteral("/bible.old");
    if (QFileInfo::exists(staging) && QDir(staging).removeRecursively())
        done.append(staging);
    // Has to come before the look at bible.old: once an empty target is gone, the previous text
    // can be renamed into its place instead of being deleted.
    if (isEmptyDir(target) && QDir().rmdir(target))
        done.append(target);
    if (QFileInfo::exists(old)) {
        // Stopped between moving the old text away and the new one in: the
        // old text is the one known to be whole.
        if (!QFileInfo::exists(target)) {
            if (QDir().rename(old, target))
                done.append(old);
        } else if (QDir(old).removeRecursively()) {
            done.append(old);
        }
    }
    // Comes last, because the steps above may have emptied the base folder.
    if (isEmptyDir(base) && QDir().rmdir(base))
        done.append(base);
}

} // namespace

QStringList cleanAtStart()
{
    QStringList done;
    const QString documents = AppPaths::dataDir();
    // With an empty path the folders below would be looked for directly under the root.
    if (!documents.isEmpty()) {
        for (const QString &type : {DownloadLayout::kBible, DownloadLayout::kWorship, DownloadLayout::kBgm})
            removePartFiles(documents + QLatin1Char('/') + DownloadLayout::folderFor(type), done);
        cleanImport(done);
    }
    removePartFiles(AppPaths::tempDir(), done);
    for (const QString &path : std::as_const(done))
        logLine(QStringLiteral("[Start] left over from an interrupted run, cleared: ") + path);
    return done;
}

} // namespace lumora::LeftoverFiles
