/*
 * Turns a chapter record's names into a book code and a number, and joins the two into the key
 * that index() files the record under. The functions keep no state; chapterNumberOrDisplayName()
 * is a looser reading that index() does not use.
 */
#include "features/bible_text/chapter_locator.h"

#include "scripture/usx_parser.h"

#include <QStringList>

namespace lumora {

namespace {

// Joins the ASCII digits wherever they stand: "3a4" gives 34. With none left, toInt() fails on the
// empty string.
std::optional<int> digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

std::optional<QString> ChapterLocator::bookCode(const BibleChapter &chapter)
{
    if (std::optional<QString> code = findBookCode(chapter.bookNameFormatted()))
        return code;
    return findBookCode(chapter.folderName());
}

std::optional<int> ChapterLocator::chapterNumber(const BibleChapter &chapter)
{
    return digitsOf(chapter.chapterNumberFormatted());
}

std::optional<int> ChapterLocator::chapterNumberOrDisplayName(const BibleChapter &chapter)
{
    const std::optional<int> number = chapterNumber(chapter);
    // A 0 counts as no number here, yet is still returned at the end if no piece does better.
    if (number && *number != 0)
        return number;
    const QStringList pieces = chapter.displayName().split(QLatin1Char('_'));
    // "Book_07_00" passes over 00 and gives 7.
    for (auto it = pieces.crbegin(); it != pieces.crend(); ++it) {
        const std::optional<int> n = digitsOf(*it);
        if (n && *n > 0)
            return n;
    }
    return number;
}

QString ChapterLocator::key(const QString &bookCode, int chapter)
{
    return bookCode + QLatin1Char('_') + QString::number(chapter);
}

QHash<QString, BibleChapter> ChapterLocator::index(const ChapterList &chapters)
{
    QHash<QString, BibleChapter> out;
    out.reserve(chapters.size());
    for (const BibleChapter &c : chapters) {
        const std::optional<QString> code = bookCode(c);
        const std::optional<int> number = chapterNumber(c);
        // A number of 0 passes too, giving a key that ends in "_0".
        if (code && number)
            out.insert(key(*code, *number), c);
    }
    return out;
}

} // namespace lumora
