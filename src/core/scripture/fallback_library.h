#pragma once

#include "models/bible_chapter.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace lumora {

// The chapter list built from the shipped (or imported) Bible text, for a
// start without any cached list: one chapter per chapter of every book, in
// canonical order, without audio. A missing book is skipped and takes no
// serial number. Never fails; may be empty.
QCoro::Task<QList<BibleChapter>> buildFallbackBibleLibrary();

// The same, built on the calling thread.
QList<BibleChapter> buildFallbackBibleLibrarySync();

// The highest chapter number of a book's file (not the count of chapter
// elements: a gap still yields every chapter up to the last), or 0. Numbers
// beyond any book's length are skipped with a log line.
int countChaptersSync(const QString &bookCode);

} // namespace lumora
