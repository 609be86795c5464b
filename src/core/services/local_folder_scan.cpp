/*
 * Lists the MP3 files of one folder as sorted paths, built on the cleaned folder path so that
 * "/a/b/" and "/a/b" give identical results.
 */
#include "services/local_folder_scan.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

namespace lumora::LocalFolderScan {

QString normalized(const QString &folderPath) { return QDir::cleanPath(folderPath); }

QStringList mp3Files(const QString &folderPath)
{
    const QString folder = normalized(folderPath);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    QStringList paths;
    // QDir::Files takes links to files (followed) and leaves out broken ones.
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.toLower().endsWith(QLatin1String(".mp3")))
            paths << path;
    }
    // QDirIterator promises no order, so without this sort two scans of an unchanged folder could
    // differ.
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace lumora::LocalFolderScan
