#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace lumora {

// The verse texts as the text screen draws them. Verse text comes from Bible
// files a user may import, so it is always escaped before it becomes rich
// text: markup in it is shown as written, never obeyed (an <img> would
// otherwise load a file).
class VerseMarkup
{
public:
    // Where `query` (already lower-cased) occurs in `text`, as (start,
    // length) pairs in `text`, found in the lower-cased text. Occurrences do
    // not overlap; an empty query has none.
    static QList<QPair<qsizetype, qsizetype>> occurrences(const QString &text, const QString &query);

    // The text escaped, every occurrence of the query bold in gold on a faint
    // gold ground.
    static QString highlighted(const QString &text, const QString &query);

    // One verse as one paragraph: the number and two spaces in bold at 0.8 of
    // the text size, then the text with the query highlighted, at a line
    // height of 1.7. The current verse's number is full gold, the others'
    // at 60 %. The text's own colour is the item's.
    static QString paragraph(int number, const QString &text, const QString &query, bool current, int textPixelSize);

    // The same verse without a query, in the lighter markup of a plain Text
    // (its StyledText): it lays out line for line as the paragraph above in
    // a Text of the same size and line height 1.7.
    static QString styledParagraph(int number, const QString &text, bool current);

    // The verse sheet's text: at most 160 characters, then "…".
    static QString sheetText(const QString &text);
};

} // namespace lumora
