#pragma once

#include <QString>
#include <QStringList>

namespace lumora::LocalFolderScan {

// The paths of the MP3 files (".mp3" in any case) directly in the folder,
// links followed, sub-folders not entered, sorted by UTF-16 code units.
// Empty when the folder does not exist or cannot be listed.
QStringList mp3Files(const QString &folderPath);

// The form a folder path is stored and compared in (no trailing "/", no
// "." or ".." segments), so paths made from it match on every scan.
QString normalized(const QString &folderPath);

} // namespace lumora::LocalFolderScan
