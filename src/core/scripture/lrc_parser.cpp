/*
 * Turns timed text into a map from verse number to start second, and picks the verse to show for a
 * playback position. loadVerseTimings runs readTimings on a thread-pool thread, which finds and
 * reads the asset and passes its text to parseLrc. currentVerseIndex keeps no state: the caller
 * hands in the map, the position and its present index.
 */
#include "scripture/lrc_parser.h"

#include "platform/app_paths.h"
#include "scripture/usx_parser.h"
#include "scripture/usx_text.h"

#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace lumora {

namespace {

const QRegularExpression &lrcLineRe()
{
    // Whitespace must follow the verse number. "[1:02.50]3 text" captures 1, 02.50 and 3, which
    // parseLrc stores as verse 3 at 62.5 s.
    static const QRegularExpression re(QStringLiteral("^\\[(\\d+):(\\d+(?:\\.\\d+)?)\\](\\d+)\\s"));
    return re;
}

VerseTimings readTimings(const QString &bookCode, int chapter)
{
    // The code becomes part of a path: only a real code may.
    if (!UsxText::isBookCode(bookCode))
        return {};
    const QString path = AppPaths::findAsset(QStringLiteral("lrc/%1_%2.lrc").arg(bookCode).arg(chapter));
    const QByteArray bytes = UsxText::readFile(path);
    if (bytes.isEmpty())
        return {};
    return parseLrc(QString::fromUtf8(bytes));
}

} // namespace

VerseTimings parseLrc(const QString &text)
{
    VerseTimings table;
    const QRegularExpression &re = lrcLineRe();
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = re.match(line);
        if (!m.hasMatch())
            continue;
        bool okMin = false, okSec = false, okVerse = false;
        const int minutes = m.capturedView(1).toInt(&okMin);
        const double seconds = m.capturedView(2).toDouble(&okSec);
        const int verse = m.capturedView(3).toInt(&okVerse);
        if (!okMin || !okSec || !okVerse)
            continue; // digits beyond the range of an int
        // In doubles: minutes * 60 leaves the range of an int long before
        // the minutes do.
        table.insert(verse, double(minutes) * 60.0 + seconds);
    }
    return table;
}

QCoro::Task<VerseTimings> loadVerseTimings(QString bookCode, int chapter)
{
    co_return co_await QtConcurrent::run(readTimings, bookCode, chapter);
}

int currentVerseIndex(const QList<BibleVerse> &verses, const VerseTimings &timings, double p, int duration, int current)
{
    if (verses.isEmpty())
        return current;
    const qsizetype n = verses.size();
    if (!timings.isEmpty()) {
        int index = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const auto it = timings.constFind(verses.at(i).number());
            if (it == timings.constEnd())
                continue;
            // Stopping here relies on start times rising with the verses. With starts 0, 5 and 9
            // and p = 4.7, 5 is within 5.05 but 9 is not, so the index is 1.
            if (*it > p + 0.35)
                break;
            index = int(i);
        }
        return index;
    }
    if (duration == 0)
        return current;
    const double f = std::clamp(p / double(duration), 0.0, 1.0);
    // The upper bound keeps the index inside the list: of 10 verses, half the duration gives 5,
    // and the very end gives 10, cut to 9.
    const double raw = std::clamp(f * double(n), 0.0, double(n - 1));
    return int(raw);
}

} // namespace lumora
