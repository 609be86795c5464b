#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

namespace lumora {

class BibleVerse;

// Verse number to the second at which the verse begins. Empty: the chapter
// has no timings.
using VerseTimings = QMap<int, double>;

// Reads "[m:ss.xx]N text" lines; other lines are skipped and the last line of
// a verse wins.
VerseTimings parseLrc(const QString &text);

// The timings of one chapter from "lrc/<CODE>_<chapter>.lrc"; empty when the
// asset is missing or unreadable.
QCoro::Task<VerseTimings> loadVerseTimings(QString bookCode, int chapter);

// The verse being spoken, as an index into `verses`, for the screens that
// follow playback. `current` is the screen's index now (-1: none yet); it
// comes back unchanged where the rule decides nothing (no verses, or no
// timings and no duration yet). With timings, a verse becomes current 0.35 s
// before its timed start and verses without a timing are stepped over;
// without timings the index is the elapsed fraction of the duration.
int currentVerseIndex(const QList<BibleVerse> &verses, const VerseTimings &timings, double positionSeconds,
                      int durationSeconds, int current);

} // namespace lumora
