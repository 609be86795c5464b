#pragma once

#include "models/bible_chapter.h"
#include "models/history_entry.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>

namespace lumora {

// The rules of the listening calendar: days by local date, the month grid
// (Monday first), and how a history row finds its item again.
namespace HistoryCalendar {

// "2025-03-07": the local date of a moment (the year not padded).
QString dateKey(qint64 timestampMs, const QTimeZone &zone = QTimeZone::systemTimeZone());
QString dateKey(QDate date);

// The entries per date key, each day keeping the given (newest first) order.
QHash<QString, QList<HistoryEntry>> grouped(const QList<HistoryEntry> &entries,
                                            const QTimeZone &zone = QTimeZone::systemTimeZone());

// The first day of the month that lies `offset` months from today's month.
QDate shownMonth(QDate today, int offset);

// Cells of the month, Monday to Sunday, in whole weeks: 0 for an empty cell,
// else the day number. No row is made once all days are placed.
QList<int> monthGrid(int year, int month);

QString monthName(int month); // 1...12
QString monthTitle(QDate month);
// "Записи от 7 Март 2025" for the key 2025-03-07.
QString dayHeading(const QString &dateKey);

// The item a history row stands for: the first Bible chapter with its
// displayName when there is one, else the first such worship song, else a
// placeholder made from the row. isBible tells which list it came from.
BibleChapter resolve(const HistoryEntry &entry, const ChapterList &bible, const ChapterList &worship,
                     bool *isBible = nullptr);
// "Книга Битие - Глава 3" for a Bible item, else its displayName.
QString rowTitle(const BibleChapter &item, bool isBible);

} // namespace HistoryCalendar
} // namespace lumora
