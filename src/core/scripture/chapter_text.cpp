/*
 * Finds the book code and chapter number of a playable item, and loads that chapter's verses and
 * timings.
 */
#include "scripture/chapter_text.h"

namespace lumora {

std::optional<ChapterRef> chapterRefOf(const BibleChapter &item)
{
    std::optional<QString> code = findBookCode(item.bookNameFormatted());
    if (!code)
        code = findBookCode(item.folderName());
    if (!code)
        return std::nullopt;
    QString digits;
    // Digits are gathered wherever they stand in the label, so "005" is read as 5. Without digits,
    // or with a value too large for int, toInt fails and the item has no reference.
    for (const QChar c : item.chapterNumberFormatted()) {
        if (c.isDigit())
            digits += c;
    }
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok || number <= 0)
        return std::nullopt;
    return ChapterRef{*code, number};
}

QString chapterNumberLabel(const QString &chapterNumberFormatted)
{
    bool ok = false;
    const int n = chapterNumberFormatted.toInt(&ok);
    return ok ? QString::number(n) : chapterNumberFormatted;
}

QCoro::Task<ChapterText> loadChapterText(ChapterRef ref)
{
    ChapterText text;
    text.verses = co_await parseUsxChapter(ref.bookCode, ref.chapter);
    text.timings = co_await loadVerseTimings(ref.bookCode, ref.chapter);
    co_return text;
}

} // namespace lumora
