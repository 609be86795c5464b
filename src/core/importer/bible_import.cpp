/*
 * Turns a USFM folder, a USFM file or an OSIS file into one USX file per book, and installs the
 * outcome as the user's imported Bible. convertBible picks the path by the kind of source; each
 * path fills a UsxBuilder per book and ends in writeBook. One BibleImportResult is handed through
 * all the steps and collects books, counts and the error. runBibleImport converts into a staging
 * folder first and swaps it in by renames only after the conversion succeeded.
 */
#include "importer/bible_import.h"

#include "importer/import_error.h"
#include "importer/osis_reader.h"
#include "importer/usfm_reader.h"
#include "importer/usx_builder.h"
#include "platform/app_paths.h"
#include "platform/atomic_file.h"
#include "platform/file_error.h"
#include "platform/log.h"
#include "scripture/book_table.h"
#include "scripture/usx_text.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace lumora {

namespace {

// The code and counts are added only after the file is written, so a book that failed to write is
// not counted. False tells the caller to stop.
bool writeBook(UsxBuilder &book, const QString &outDir, BibleImportResult &result)
{
    try {
        AtomicFile::write(outDir + QLatin1Char('/') + book.bookCode() + QStringLiteral(".usx"), book.toXml());
    } catch (const FileError &e) {
        result.error = QString::fromUtf8(e.what());
        return false;
    }
    result.written.append(book.bookCode());
    result.chapters += book.chapterCount();
    result.verses += book.verseCount();
    return true;
}

QString decodeText(const QByteArray &bytes)
{
    // USFM is UTF-8 by the standard; an older file in Windows-1251 is still
    // common for Bulgarian texts.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // UTF-8 has to be tried first because it can be told to be wrong, while Windows-1251 gives a
    // character for nearly every byte. The Cyrillic capital A is the single byte C0 there, which
    // is not valid in UTF-8, so such a text falls through to the second decoder.
    if (utf8.hasError()) {
        QStringDecoder cp1251("windows-1251");
        if (cp1251.isValid())
            text = cp1251(bytes);
    }
    return text;
}

// One book of USFM; false when the conversion has to stop.
bool convertUsfmBook(const QString &text, const QString &name, const QString &outDir, BibleImportResult &result)
{
    const QString code = UsfmReader::bookCode(text);
    // Leaving a book out is no error: true lets the folder go on with the next file. A second file
    // for a book already written is left out too, so the first one met wins.
    if (code.isEmpty() || !isCanonicalBookCode(code) || result.written.contains(code)) {
        result.skipped.append(code.isEmpty() ? name : code);
        return true;
    }
    UsxBuilder book(code);
    try {
        UsfmReader::read(text, book);
    } catch (const ImportError &e) {
        result.error = QStringLiteral("%1: %2").arg(name, QString::fromUtf8(e.what()));
        return false;
    }
    return writeBook(book, outDir, result);
}

void convertUsfmFolder(const QString &folder, const QString &outDir, BibleImportResult &result)
{
    // Sorted by name, so which of two files for the same book gets written does not depend on the
    // file system.
    const QStringList files = QDir(folder).entryList(
        {QStringLiteral("*.usfm"), QStringLiteral("*.USFM"), QStringLiteral("*.sfm"), QStringLiteral("*.SFM")},
        QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        result.error = QStringLiteral("no USFM files (*.usfm, *.sfm) in %1").arg(folder);
        return;
    }
    for (const QString &name : files) {
        const QString text = decodeText(UsxText::readFile(folder + QLatin1Char('/') + name));
        if (!convertUsfmBook(text, name, outDir, result))
            return;
    }
}

// The reader hands over each book as it is finished, so books before a fault in the XML are
// already written when the error comes back. The error still makes the whole result fail through
// ok().
void convertOsis(const QString &path, QIODevice *device, const QString &outDir, BibleImportResult &result)
{
    bool failed = false;
    QString error;
    try {
        error = OsisReader::read(
            device,
            [&](std::unique_ptr<UsxBuilder> book) {
                // The sink cannot tell the reader to stop; after a failed write the remaining
                // books are read but dropped here.
                if (failed)
                    return;
                if (result.written.contains(book->bookCode())) {
                    result.skipped.append(book->bookCode());
                    return;
                }
                failed = !writeBook(*book, outDir, result);
            },
            [&](const QString &osisBook) { result.skipped.append(osisBook); });
    } catch (const ImportError &e) {
        error = QString::fromUtf8(e.what());
    }
    // An error from writeBook is kept, as it came first and names the real cause.
    if (!error.isEmpty() && result.error.isEmpty())
        result.error = QStringLiteral("%1: %2").arg(path, error);
}

// A file is OSIS when it is XML, one USFM book when it has an \id line;
// the name says nothing reliable (.xml, .osis, .usfm, .sfm, .txt, none).
void convertFile(const QString &path, const QString &outDir, BibleImportResult &result)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return;
    }
    const QByteArray bytes = f.readAll();
    // Steps over a UTF-8 byte order mark and leading white space, so the test below sees the first
    // real character.
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size() && QChar::isSpace(uchar(bytes.at(i))))
        ++i;
    if (i < bytes.size() && bytes.at(i) == '<') {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        convertOsis(path, &buffer, outDir, result);
        return;
    }
    const QString text = decodeText(bytes);
    // In a folder a file without an id is merely skipped; as the sole source it is an error with a
    // message of its own.
    if (UsfmReader::bookCode(text).isEmpty()) {
        result.error = QStringLiteral("%1 is neither OSIS XML nor a USFM book (no \\id line)").arg(path);
        return;
    }
    convertUsfmBook(text, QFileInfo(path).fileName(), outDir, result);
}

} // namespace

// Existing files in outDir are not cleared, so callers that want just this conversion pass an
// empty folder. After an error outDir may hold some of the books.
BibleImportResult convertBible(const QString &source, const QString &outDir)
{
    BibleImportResult result;
    const QFileInfo info(source);
    if (!info.exists()) {
        result.error = QStringLiteral("%1 does not exist").arg(source);
        return result;
    }
    if (!AppPaths::ensureDir(outDir)) {
        result.error = QStringLiteral("cannot create %1").arg(outDir);
        return result;
    }
    try {
        if (info.isDir())
            convertUsfmFolder(info.absoluteFilePath(), outDir, result);
        else
            convertFile(info.absoluteFilePath(), outDir, result);
    } catch (const std::bad_alloc &) {
        result.error = QStringLiteral("%1: not enough memory for the conversion").arg(source);
    }
    // Reached for instance when a lone USFM file holds a non-canonical book: it was skipped
    // without an error, yet nothing was written.
    if (result.error.isEmpty() && result.written.isEmpty())
        result.error = QStringLiteral("no book of the Bible found in %1").arg(source);
    return result;
}

int runBibleImport(const QString &source)
{
    const QString base = AppPaths::userAssetsDir();
    const QString target = base + QStringLiteral("/bible");
    const QString staging = base + QStringLiteral("/bible.import");
    const QString old = base + QStringLiteral("/bible.old");
    // An import stopped between its two renames below left the previous
    // text only as bible.old: it is the user's text, put back, not removed.
    if (!QFileInfo::exists(target) && QFileInfo::exists(old))
        QDir().rename(old, target);
    // Books of an earlier, stopped run must not mix with the new ones, and bible.old has to be
    // free for the rename below. The rescue above must come first, or this would delete the only
    // copy of the previous text.
    QDir(staging).removeRecursively();
    QDir(old).removeRecursively();

    const BibleImportResult r = convertBible(source, staging);
    if (!r.ok()) {
        QDir(staging).removeRecursively();
        logLine(QStringLiteral("[Import] failed: ") + r.error);
        return 1;
    }
    // Swap folders so that a failure leaves either the old or the new text,
    // never half of each.
    if (QFileInfo::exists(target) && !QDir().rename(target, old)) {
        QDir(staging).removeRecursively();
        logLine(QStringLiteral("[Import] failed: cannot replace ") + target);
        return 1;
    }
    // From the rename above until this one succeeds there is no target folder. If this one fails,
    // the old text is moved back before the staging folder is dropped.
    if (!QDir().rename(staging, target)) {
        QDir().rename(old, target);
        QDir(staging).removeRecursively();
        logLine(QStringLiteral("[Import] failed: cannot move the new text to ") + target);
        return 1;
    }
    QDir(old).removeRecursively();
    logLine(QStringLiteral("[Import] %1 books, %2 chapters, %3 verses into %4")
                .arg(r.written.size())
                .arg(r.chapters)
                .arg(r.verses)
                .arg(target));
    if (!r.skipped.isEmpty())
        logLine(QStringLiteral("[Import] left out: ") + r.skipped.join(QStringLiteral(", ")));
    // Example: a source with just the 27 books of the New Testament leaves 66 - 27 = 39 to the
    // shipped text.
    const int missing = int(canonicalBookCodes().size()) - int(r.written.size());
    if (missing > 0)
        logLine(QStringLiteral("[Import] %1 books not in the source keep the shipped text").arg(missing));
    return 0;
}

} // namespace lumora
