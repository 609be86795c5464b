/*
 * Turns the JSON tree of a pCloud listing into three lists of records. parseFolder and parseEntry
 * call each other down the tree, with path growing by one folder name per level; an MP3 becomes a
 * record through makeChapter, and classify picks its list in m_library from path alone. The
 * helpers throw on a malformed value, and the loop in parseFolder catches it. reportCompleteness
 * and library read what has been gathered, so they belong after the parsing.
 */
#include "network/library_classifier.h"

#include "network/expected_chapters.h"
#include "platform/log.h"

#include <QHash>
#include <QJsonArray>
#include <cmath>
#include <stdexcept>

namespace lumora {

namespace {

const QString kMp3 = QStringLiteral(".mp3");

// A missing or null value gives an empty string, while a number or an object raises and so costs
// the entry.
QString textOf(const QJsonObject &entry, const QString &key)
{
    const QJsonValue v = entry.value(key);
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isString())
        throw std::runtime_error(key.toStdString() + " is not a text");
    return v.toString();
}

// True and the number 1 both mark a folder; anything else, a missing key included, makes the entry
// a file.
bool isFolder(const QJsonObject &entry)
{
    const QJsonValue v = entry.value(QStringLiteral("isfolder"));
    return (v.isBool() && v.toBool()) || (v.isDouble() && v.toDouble() == 1.0);
}

// A fraction is cut toward zero, so 12.9 gives 12. The range test is written negated so that NaN,
// which fails every comparison, is refused too.
qint64 fileIdOf(const QJsonValue &v)
{
    if (!v.isDouble())
        throw std::runtime_error("fileid is not a number");
    const double d = std::trunc(v.toDouble());
    // -1 means "no pCloud file" everywhere else, and a double beyond 2^63
    // cannot be converted.
    if (!(d >= 0.0 && d < 9.2e18))
        throw std::runtime_error("fileid out of range");
    return qint64(d);
}

} // namespace

QString LibraryClassifier::pathText(const QStringList &path)
{
    return QLatin1Char('[') + path.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// For "12_Битие_3.mp3" with file id 77 the serial is "0012", the book "Битие", the chapter "3" and
// the id "77_0012". A name without underscores takes its book from the last folder and its chapter
// from the whole display name.
BibleChapter LibraryClassifier::makeChapter(const QString &name, const QStringList &path, qint64 fileId)
{
    QString displayName = name;
    if (displayName.endsWith(kMp3, Qt::CaseInsensitive))
        displayName.chop(kMp3.size());
    const QStringList parts = displayName.split(QLatin1Char('_'));
    // The list is later sorted by serial as text, so the padding is what puts "0002" before
    // "0010". Serials longer than four characters stay uncut.
    const QString serial = parts.first().rightJustified(4, QLatin1Char('0'));
    const QString folder = path.isEmpty() ? QString() : path.last();
    const QString book = parts.size() >= 2 ? parts[1] : folder;
    const QString chapter = parts.size() >= 3 && !parts[2].isEmpty() ? parts[2] : displayName;
    return BibleChapter(QString::number(fileId) + QLatin1Char('_') + serial, serial, folder, displayName, book, chapter,
                        QString(), fileId);
}

// The Bible rule looks at every folder of the path, the other two only at the topmost, so a "Нов
// Завет" folder below "Хитове" is still Bible. A file directly in the root has an empty path and
// ends as Unknown.
LibraryClassifier::Kind LibraryClassifier::classify(const QStringList &path)
{
    for (const QString &p : path) {
        if (p == QStringLiteral("Аудио Библия") || p.contains(QStringLiteral("Завет"))
            || p.contains(QStringLiteral("завет")))
            return Kind::Bible;
    }
    // Lower case also matches the folders' own names, "Хитове" and "Инструментали".
    const QString lower = path.value(0).toLower();
    if (lower.contains(QStringLiteral("хитове")) || lower.contains(QLatin1String("worship")))
        return Kind::Worship;
    if (lower.contains(QStringLiteral("инструментал")) || lower.contains(QLatin1String("bgm")))
        return Kind::Bgm;
    return Kind::Unknown;
}

void LibraryClassifier::parseFolder(const QJsonObject &folder, const QStringList &path)
{
    const QJsonValue contents = folder.value(QStringLiteral("contents"));
    if (!contents.isArray())
        return;
    const QJsonArray entries = contents.toArray();
    for (const QJsonValue &value : entries) {
        // The try sits inside the loop so the next entries still run. A subfolder catches its own
        // entries' errors, so one bad file deep down does not cost its parent folder.
        try {
            parseEntry(value, path);
        } catch (const std::exception &e) {
            logLine(
                QStringLiteral("[pCloud] Пропуснат запис в %1: %2").arg(pathText(path), QString::fromUtf8(e.what())));
        }
    }
}

void LibraryClassifier::parseEntry(const QJsonValue &value, const QStringList &path)
{
    if (!value.isObject())
        throw std::runtime_error("the entry is not an object");
    const QJsonObject entry = value.toObject();
    const QString name = textOf(entry, QStringLiteral("name"));
    if (isFolder(entry)) {
        // A folder without a name is skipped with everything below it. The longer path is a new
        // list, so the siblings still see the old one.
        if (!name.isEmpty())
            parseFolder(entry, path + QStringList{name});
        return;
    }
    // Other file types leave before their fileid is read, so a bad id on a picture raises nothing.
    if (!name.toLower().endsWith(kMp3))
        return;
    const QJsonValue id = entry.value(QStringLiteral("fileid"));
    if (id.isUndefined())
        return;
    const BibleChapter chapter = makeChapter(name, path, fileIdOf(id));
    switch (classify(path)) {
    case Kind::Bible: m_library.bibleChapters.append(chapter); break;
    case Kind::Worship: m_library.worshipSongs.append(chapter); break;
    case Kind::Bgm: m_library.bgmTracks.append(chapter); break;
    case Kind::Unknown:
        logLine(QStringLiteral("[pCloud] НЕИЗВЕСТНА папка: topFolder=\"%1\" path=%2 name=%3")
                    .arg(path.isEmpty() ? QString() : path.first(), pathText(path), name));
        break;
    }
}

void LibraryClassifier::reportCompleteness() const
{
    const qsizetype bible = m_library.bibleChapters.size();
    logLine(QStringLiteral("[pCloud] Зареждане завърши: Bible=%1, Worship=%2, BGM=%3")
                .arg(bible)
                .arg(m_library.worshipSongs.size())
                .arg(m_library.bgmTracks.size()));
    if (bible == kExpectedBibleChapters)
        return;
    logLine(QStringLiteral("[pCloud] ВНИМАНИЕ: намерени %1/%2 Библейски файла — липсват %3")
                .arg(bible)
                .arg(kExpectedBibleChapters)
                .arg(kExpectedBibleChapters - bible));
    QHash<QString, int> perBook;
    for (const BibleChapter &c : m_library.bibleChapters)
        ++perBook[c.folderName()];
    for (const ExpectedBook &book : expectedBibleBooks()) {
        // A book without a single file is not in the hash; the default 0 makes it show up as a
        // difference.
        const int found = perBook.value(book.name, 0);
        if (found != book.chapters)
            logLine(
                QStringLiteral("[pCloud] %1: намерени %2 / очаквани %3").arg(book.name).arg(found).arg(book.chapters));
    }
}

// Sorts a copy, so m_library keeps the listing order and more folders can be parsed afterwards.
PCloudLibrary LibraryClassifier::library() const
{
    PCloudLibrary sorted = m_library;
    sorted.sort();
    return sorted;
}

} // namespace lumora
