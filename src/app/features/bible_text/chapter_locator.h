#pragma once

#include "models/bible_chapter.h"

#include <QHash>
#include <QString>
#include <optional>

namespace lumora {

// Where a chapter record's text lies: its book's USX code and its chapter
// number, read from the names the record carries.
class ChapterLocator
{
public:
    // findBookCode of bookNameFormatted, else of folderName.
    static std::optional<QString> bookCode(const BibleChapter &chapter);
    // chapterNumberFormatted with every non-digit removed; none when no digit
    // is left (or the digits overflow).
    static std::optional<int> chapterNumber(const BibleChapter &chapter);
    // The same, and where that gives none or 0, the pieces of displayName cut
    // at "_", from the last to the first: the first above 0.
    static std::optional<int> chapterNumberOrDisplayName(const BibleChapter &chapter);

    // "GEN_1": how a hit of the whole-Bible search names its chapter.
    static QString key(const QString &bookCode, int chapter);
    // Every chapter of the list that has a book code and a number, by key; a
    // later chapter with the same key replaces an earlier one.
    static QHash<QString, BibleChapter> index(const ChapterList &chapters);
};

} // namespace lumora
