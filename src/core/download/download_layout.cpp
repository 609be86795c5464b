/*
 * Works out names and paths from an item and its kind. A download's name is built from the item's
 * fields and passed through safeName; for worship and bgm the note of shared names then decides
 * between the plain form and the one with the id. findSharedNames computes that set from a listing
 * and writeSharedNames stores it, so the same item can have another path after a write. The
 * download queue therefore adjusts the stored files before it replaces the note.
 */
#include "download/download_layout.h"

#include "platform/app_paths.h"
#include "platform/atomic_file.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace lumora::DownloadLayout {

namespace {

QString notePath(const QString &documentsDir, const QString &type)
{
    return documentsDir + QLatin1Char('/') + folderFor(type) + QStringLiteral("/.notes/same_names");
}

// The note is read for every lookup (the library marks every song); it is
// read again only when the file changed.
struct NoteCache
{
    QDateTime modified;
    // No file has this size, so a new entry never matches and the first lookup reads the note.
    qint64 size = -1;
    QSet<QString> names;
};

} // namespace

QString safeName(const QString &name)
{
    QString out = name;
    for (QChar &c : out) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0))
            c = QLatin1Char('_');
    }
    if (out == QLatin1String(".") || out == QLatin1String(".."))
        out = QStringLiteral("_");
    // A file system takes 255 bytes for a name; a longer one could never be
    // stored. It is cut, with a hash of the whole so that two long names
    // stay apart, and keeps its extension (and room for ".part").
    constexpr qsizetype kMaxBytes = 240;
    // The limit counts UTF-8 bytes, not characters: 130 Cyrillic letters take 260 bytes and are
    // cut.
    if (out.toUtf8().size() <= kMaxBytes)
        return out;
    const qsizetype dot = out.lastIndexOf(QLatin1Char('.'));
    // An ending counts as an extension only up to 10 characters with its dot, so a dot early in a
    // long title is not taken for one.
    const QString ext = dot >= 0 && out.size() - dot <= 10 ? out.mid(dot) : QString();
    const QString tag = QLatin1Char('~')
                        + QString::fromLatin1(
                            QCryptographicHash::hash(out.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
    QString stem = out.left(out.size() - ext.size());
    // Shortens the stem until the whole fits. For 300 ASCII characters ending in ".mp3" it goes
    // from 296 to 223, as 223 + 13 for the tag + 4 = 240. A surrogate pair is dropped as one,
    // since half of it is not valid text.
    while (!stem.isEmpty() && (stem + tag + ext).toUtf8().size() > kMaxBytes) {
        stem.chop(stem.size() >= 2 && stem.at(stem.size() - 1).isLowSurrogate() ? 2 : 1);
    }
    return stem + tag + ext;
}

QString folderFor(const QString &type)
{
    if (type == kBible)
        return QStringLiteral("bible_audio");
    if (type == kWorship)
        return QStringLiteral("worship_audio");
    if (type == kBgm)
        return QStringLiteral("bgm_audio");
    return {};
}

QString plainFileName(const BibleChapter &c, const QString &type)
{
    if (type == kBible) {
        return safeName(c.serialNumber() + QLatin1Char('_') + c.bookNameFormatted() + QLatin1Char('_')
                        + c.chapterNumberFormatted() + QStringLiteral(".mp3"));
    }
    return safeName(c.displayName() + QStringLiteral(".mp3"));
}

QString sharedFileName(const BibleChapter &c)
{
    return safeName(c.displayName() + QStringLiteral(" [") + QString::number(c.pCloudFileId())
                    + QStringLiteral("].mp3"));
}

QString downloadedFileName(const QString &documentsDir, const BibleChapter &c, const QString &type)
{
    const QString plain = plainFileName(c, type);
    // Bible names are never looked up in the note, and an unknown kind has no folder to keep one
    // in.
    if (type == kBible || folderFor(type).isEmpty())
        return plain;
    return sharedNames(documentsDir, type).contains(plain) ? sharedFileName(c) : plain;
}

QString downloadedFileName(const BibleChapter &c, const QString &type)
{
    return downloadedFileName(AppPaths::dataDir(), c, type);
}

QString downloadedPath(const QString &documentsDir, const BibleChapter &chapter, const QString &type)
{
    const QString folder = folderFor(type);
    if (folder.isEmpty())
        return {};
    return documentsDir + QLatin1Char('/') + folder + QLatin1Char('/')
           + downloadedFileName(documentsDir, chapter, type);
}

QString downloadedPath(const BibleChapter &chapter, const QString &type)
{
    return downloadedPath(AppPaths::dataDir(), chapter, type);
}

QSet<QString> findSharedNames(const ChapterList &items, const QString &type)
{
    if (type == kBible)
        return {};
    // Ids are kept as a set, so one file listed twice counts once and does not make its name
    // shared.
    QHash<QString, QSet<qint64>> idsByName;
    for (const BibleChapter &c : items)
        idsByName[plainFileName(c, type)].insert(c.pCloudFileId());
    QSet<QString> shared;
    QSet<QString> renamed;
    for (auto it = idsByName.cbegin(); it != idsByName.cend(); ++it) {
        if (it.value().size() > 1)
            shared.insert(it.key());
    }
    // Two songs "Grace" with ids 7 and 9 share "Grace.mp3" and become "Grace [7].mp3" and "Grace
    // [9].mp3". A third song titled "Grace [7]" would meet the first of these, so the next loop
    // marks its name as shared as well.
    for (const BibleChapter &c : items) {
        if (shared.contains(plainFileName(c, type)))
            renamed.insert(sharedFileName(c));
    }
    // A unique name that reads like another item's renamed file is renamed
    // too, so that the two never meet either.
    for (auto it = idsByName.cbegin(); it != idsByName.cend(); ++it) {
        if (renamed.contains(it.key()))
            shared.insert(it.key());
    }
    return shared;
}

QSet<QString> sharedNames(const QString &documentsDir, const QString &type)
{
    static QHash<QString, NoteCache> cache;
    const QString path = notePath(documentsDir, type);
    const QFileInfo info(path);
    if (!info.isFile()) {
        cache.remove(path);
        return {};
    }
    NoteCache &entry = cache[path];
    if (entry.size == info.size() && entry.modified == info.lastModified())
        return entry.names;
    QFile file(path);
    QSet<QString> names;
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (!line.isEmpty())
                names.insert(QString::fromUtf8(line));
        }
    }
    entry = NoteCache{info.lastModified(), info.size(), names};
    return names;
}

void writeSharedNames(const QString &documentsDir, const QString &type, const QSet<QString> &names)
{
    const QString path = notePath(documentsDir, type);
    if (names.isEmpty()) {
        QFile::remove(path);
        return;
    }
    // A set has no fixed order; sorting makes equal sets give equal files.
    QStringList sorted(names.cbegin(), names.cend());
    std::sort(sorted.begin(), sorted.end());
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The closing newline leaves an empty last piece when the note is split, which sharedNames
    // skips.
    AtomicFile::write(path, sorted.join(QLatin1Char('\n')).toUtf8() + '\n');
}

QString decryptedTempName(const BibleChapter &c, const QString &type)
{
    // Named after the downloaded file, so that two songs of one name keep
    // their decrypted copies apart too.
    if (type == kWorship)
        return QStringLiteral("temp_worship_") + downloadedFileName(c, type);
    if (type == kBgm)
        return QStringLiteral("temp_bgm_") + downloadedFileName(c, type);
    // Every kind other than worship and bgm ends here, unknown ones included.
    return safeName(QStringLiteral("temp_") + c.serialNumber() + QStringLiteral(".mp3"));
}

QString streamCopyPath(const BibleChapter &c, bool backgroundTrack)
{
    // The id alone tells copies apart, so neither safeName nor the note is needed: id 42 gives
    // "pcld_42.mp3" or "pcld_bgm_42.mp3".
    const QString prefix = backgroundTrack ? QStringLiteral("/pcld_bgm_") : QStringLiteral("/pcld_");
    return AppPaths::tempDir() + prefix + QString::number(c.pCloudFileId()) + QStringLiteral(".mp3");
}

QString setAsidePath(const QString &storedPath) { return storedPath + QStringLiteral(".damaged"); }

} // namespace lumora::DownloadLayout
