#pragma once

#include "models/bible_chapter.h"

#include <QSet>
#include <QString>

namespace lumora {

// Where downloaded and cached audio lives, by the kind of item ("bible",
// "worship", "bgm"):
//   <documents>/bible_audio/<serialNumber>_<bookNameFormatted>_<chapterNumberFormatted>.mp3
//   <documents>/worship_audio/<displayName>.mp3
//   <documents>/bgm_audio/<displayName>.mp3          (all three encrypted)
//   <temp>/temp_<serialNumber>.mp3                   decrypted Bible chapter
//   <temp>/temp_worship_<displayName>.mp3            decrypted worship song
//   <temp>/temp_bgm_<displayName>.mp3                decrypted background track
//   <temp>/pcld_<pCloudFileId>.mp3                   stream copy (Bible, worship)
//   <temp>/pcld_bgm_<pCloudFileId>.mp3               stream copy (background)
//
// Every name taken from the server goes through safeName first, so that a
// file always lands inside its folder. The decrypted copies of the kinds
// cannot share a name: a serial number never holds "_" (it is the part of the
// name before the first "_"), so "temp_<serial>" never begins with
// "temp_worship_" or "temp_bgm_"; worship songs and background tracks are
// named by displayName, the name of their downloaded file, since their serial
// numbers need not be unique.
//
// Songs and tracks of one name in two folders would share one file, so that
// one of them played the other's audio offline. Their names are noted in
// "<documents>/<folder>/.notes/same_names" (one file name a line, written by
// the download queue from the listing), and every item whose file name is
// noted there is stored as "<displayName> [<pCloudFileId>].mp3" instead, both
// by the queue and by every lookup. Names that are unique keep the layout.
namespace DownloadLayout {

inline const QString kBible = QStringLiteral("bible");
inline const QString kWorship = QStringLiteral("worship");
inline const QString kBgm = QStringLiteral("bgm");

// "/", "\\" and NUL become "_", and a name that is "." or ".." becomes "_",
// so the result is always one plain path component.
QString safeName(const QString &name);

// "bible_audio", "worship_audio", "bgm_audio"; empty for an unknown kind.
QString folderFor(const QString &type);

// The downloaded file's name and full path; the path is empty for an
// unknown kind. Without a documents folder, AppPaths::dataDir() is meant.
QString downloadedFileName(const BibleChapter &chapter, const QString &type);
QString downloadedFileName(const QString &documentsDir, const BibleChapter &chapter, const QString &type);
QString downloadedPath(const QString &documentsDir, const BibleChapter &chapter, const QString &type);
QString downloadedPath(const BibleChapter &chapter, const QString &type); // in AppPaths::dataDir()

// The file name an item has when its name is shared, and when it is not.
QString plainFileName(const BibleChapter &chapter, const QString &type);
QString sharedFileName(const BibleChapter &chapter);

// The plain file names of a list of one kind that two or more different
// files would share.
QSet<QString> findSharedNames(const ChapterList &items, const QString &type);
// The note of shared names of a kind (empty when there is none) and its
// replacement (written whole, beside and renamed; an empty set removes it).
QSet<QString> sharedNames(const QString &documentsDir, const QString &type);
void writeSharedNames(const QString &documentsDir, const QString &type, const QSet<QString> &names);

// The name of the decrypted copy in the temporary folder (for decryptToTemp).
QString decryptedTempName(const BibleChapter &chapter, const QString &type);

// The plain stream copy in the temporary folder.
QString streamCopyPath(const BibleChapter &chapter, bool backgroundTrack);

// A stored file that failed is moved here, beside it, so that it no longer
// counts as downloaded and the next queue run fetches the item again.
QString setAsidePath(const QString &storedPath);

} // namespace DownloadLayout
} // namespace lumora
