/*
 * Feeds a calendar page from the listening history: month cells with marks, and the rows of one
 * selected day. The setters store their input and emit viewChanged, while cells, dayTitle and
 * dayRows work everything out anew when read. Entries are regrouped by local date on each such
 * read, so there is no cached grouping to keep in step.
 */
#include "features/history/history_view.h"

#include "chapter_list_model.h"
#include "features/history/history_calendar.h"
#include "player_format.h"

namespace lumora {

void HistoryView::setEntries(const QVariantList &entries)
{
    // The maps are kept as given beside the parsed entries, and both are replaced before either
    // signal goes out.
    m_entryMaps = entries;
    m_entries.clear();
    m_entries.reserve(entries.size());
    for (const QVariant &v : entries)
        m_entries.append(HistoryEntry::fromMap(v.toMap()));
    emit entriesChanged();
    emit viewChanged();
}

QObject *HistoryView::bibleModel() const { return m_bible.data(); }

QObject *HistoryView::worshipModel() const { return m_worship.data(); }

void HistoryView::setBibleModel(QObject *model)
{
    // An object of another type casts to null; dayRows then searches an empty list in its place.
    m_bible = qobject_cast<ChapterListModel *>(model);
    emit listsChanged();
    emit viewChanged();
}

void HistoryView::setWorshipModel(QObject *model)
{
    m_worship = qobject_cast<ChapterListModel *>(model);
    emit listsChanged();
    emit viewChanged();
}

void HistoryView::setMonthOffset(int offset)
{
    if (offset == m_monthOffset)
        return;
    // The selected day is left alone, even when it lies outside the new month.
    m_monthOffset = offset;
    emit viewChanged();
}

void HistoryView::setSelectedDay(const QString &key)
{
    if (key == m_selectedDay)
        return;
    m_selectedDay = key;
    emit viewChanged();
}

void HistoryView::reset()
{
    // Both fields change before the one signal. Going through the two setters would announce the
    // new month while the old day was still selected.
    m_monthOffset = 0;
    m_selectedDay.clear();
    emit viewChanged();
}

QString HistoryView::monthTitle() const
{
    return HistoryCalendar::monthTitle(HistoryCalendar::shownMonth(QDate::currentDate(), m_monthOffset));
}

QVariantList HistoryView::cells() const
{
    // Today is read once, so the month shown and the today mark agree even if midnight passes
    // during the call.
    const QDate now = QDate::currentDate();
    const QDate month = HistoryCalendar::shownMonth(now, m_monthOffset);
    const auto days = HistoryCalendar::grouped(m_entries);
    const QString todayKey = HistoryCalendar::dateKey(now);
    QVariantList out;
    for (int day : HistoryCalendar::monthGrid(month.year(), month.month())) {
        QVariantMap cell;
        cell[QStringLiteral("day")] = day;
        if (day > 0) {
            // Built by the same function that keys the groups, so the lookup matches exactly.
            // Padding cells have day 0, which makes no valid date, and get an empty key.
            const QString key = HistoryCalendar::dateKey(QDate(month.year(), month.month(), day));
            cell[QStringLiteral("key")] = key;
            cell[QStringLiteral("marked")] = days.contains(key);
            cell[QStringLiteral("today")] = key == todayKey;
        } else {
            cell[QStringLiteral("key")] = QString();
            cell[QStringLiteral("marked")] = false;
            cell[QStringLiteral("today")] = false;
        }
        out.append(cell);
    }
    return out;
}

QString HistoryView::dayTitle() const { return HistoryCalendar::dayHeading(m_selectedDay); }

QVariantList HistoryView::dayRows() const
{
    if (m_selectedDay.isEmpty())
        return {};
    const ChapterList bible = m_bible ? m_bible->chapters() : ChapterList();
    const ChapterList worship = m_worship ? m_worship->chapters() : ChapterList();
    QVariantList out;
    // value returns a list of its own, which the loop keeps alive after the temporary hash is
    // gone. A day without entries gives an empty list and so no rows.
    for (const HistoryEntry &e : HistoryCalendar::grouped(m_entries).value(m_selectedDay)) {
        bool isBible = false;
        const BibleChapter item = HistoryCalendar::resolve(e, bible, worship, &isBible);
        QVariantMap row;
        row[QStringLiteral("title")] = HistoryCalendar::rowTitle(item, isBible);
        row[QStringLiteral("subtitle")] = PlayerFormat::historyPosition(e.positionSeconds);
        // The row carries the resolved item itself, so its user need not search the lists again.
        row[QStringLiteral("chapter")] = QVariant::fromValue(item);
        row[QStringLiteral("position")] = e.positionSeconds;
        out.append(row);
    }
    return out;
}

} // namespace lumora
