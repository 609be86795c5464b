/*
 * Turns moments into date keys, lays out a month as whole weeks, and matches history rows to
 * library items. The date key is the common thread: grouping files entries under it, and the day
 * heading parses it back. The functions keep no state, and today's date is passed in.
 */
#include "features/history/history_calendar.h"

#include "player_format.h"

#include <QDateTime>

namespace lumora::HistoryCalendar {

QString dateKey(qint64 timestampMs, const QTimeZone &zone)
{
    // The zone decides the day: 23:30 UTC on 7 March 2025 is 2025-03-08 at UTC+2.
    return dateKey(QDateTime::fromMSecsSinceEpoch(timestampMs, zone).date());
}

QString dateKey(QDate date)
{
    // Month and day are padded to two digits because dayHeading parses the key as yyyy-MM-dd.
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QHash<QString, QList<HistoryEntry>> grouped(const QList<HistoryEntry> &entries, const QTimeZone &zone)
{
    QHash<QString, QList<HistoryEntry>> days;
    for (const HistoryEntry &e : entries)
        days[dateKey(e.timestamp, zone)].append(e);
    return days;
}

// Counting from day 1 keeps a short month from clamping the day; offset -3 from January 2025 gives
// 1 October 2024.
QDate shownMonth(QDate today, int offset) { return QDate(today.year(), today.month(), 1).addMonths(offset); }

QList<int> monthGrid(int year, int month)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    const int leading = first.dayOfWeek() - 1; // Monday is 1
    const int days = first.daysInMonth();
    // Adding 6 rounds up to whole weeks. March 2025 starts on a Saturday, so leading is 5 and (5 +
    // 31 + 6) / 7 gives 6 rows, with day 1 in cell 5.
    const int rows = (leading + days + 6) / 7;
    QList<int> cells(rows * 7, 0);
    for (int d = 1; d <= days; ++d)
        cells[leading + d - 1] = d;
    return cells;
}

QString monthName(int month)
{
    static const char16_t *const names[] = {u"Януари", u"Февруари", u"Март",      u"Април",    u"Май",     u"Юни",
                                            u"Юли",    u"Август",   u"Септември", u"Октомври", u"Ноември", u"Декември"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(names[month - 1]);
}

QString monthTitle(QDate month) { return monthName(month.month()) + QLatin1Char(' ') + QString::number(month.year()); }

QString dayHeading(const QString &key)
{
    const QDate d = QDate::fromString(key, QStringLiteral("yyyy-MM-dd"));
    // An empty key, as when no day is selected, parses to an invalid date and gives an empty
    // heading.
    if (!d.isValid())
        return {};
    return QStringLiteral("Записи от %1 %2 %3").arg(d.day()).arg(monthName(d.month())).arg(d.year());
}

BibleChapter resolve(const HistoryEntry &entry, const ChapterList &bible, const ChapterList &worship, bool *isBible)
{
    if (const int i = indexOfItem(bible, entry.displayName, entry.folderName); i >= 0) {
        if (isBible)
            *isBible = true;
        return bible.at(i);
    }
    if (isBible)
        *isBible = false;
    if (const int i = indexOfItem(worship, entry.displayName, entry.folderName); i >= 0)
        return worship.at(i);
    // A row found in neither list still yields an item to show, built from its own names, with
    // isBible already false.
    return BibleChapter(entry.folderName, QString(), entry.folderName, entry.displayName, entry.displayName, QString());
}

QString rowTitle(const BibleChapter &item, bool isBible)
{
    if (!isBible)
        return item.displayName();
    return QStringLiteral("Книга ") + item.bookNameFormatted() + QStringLiteral(" - Глава ")
           + item.chapterNumberDisplay();
}

} // namespace lumora::HistoryCalendar
