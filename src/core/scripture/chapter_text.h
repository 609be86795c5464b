#pragma once

#include "models/bible_chapter.h"
#include "scripture/lrc_parser.h"
#include "scripture/usx_parser.h"

#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace lumora {

// Which book and chapter of the shipped text a playable item is.
struct ChapterRef
{
    QString bookCode;
    int chapter = 0;
};

// The book by the item's book name, else by its folder; the chapter from the
// digits of its chapter label. None for a song, an unknown book, a label
// without digits, or chapter 0: such an item has no text to show.
std::optional<ChapterRef> chapterRefOf(const BibleChapter &item);

// A chapter label as a reader sees it: "005" is 5; a label that is no number
// stays as it is.
QString chapterNumberLabel(const QString &chapterNumberFormatted);

// The verses of a chapter with their timings (empty when none are shipped).
struct ChapterText
{
    QList<BibleVerse> verses;
    VerseTimings timings;
};

// Reads the verses, then the timings, one after the other; never fails
// (a missing book gives no verses, missing timings an empty table).
QCoro::Task<ChapterText> loadChapterText(ChapterRef ref);

} // namespace lumora
