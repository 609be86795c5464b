// The listening calendar's rules: local days, the Monday-first month grid,
// headings, and how a history row finds its item again.
#include "features/history/history_calendar.h"

#include <QDateTime>
#include <QtTest>

using namespace lumora;

namespace {

// The book is passed twice, as the third and the fifth argument, so an item's folder name is its
// book. The second argument is the same for all items, so tests can tell them apart only by id,
// title, book and number.
BibleChapter item(const QString &id, const QString &display, const QString &book, const QString &number)
{
    return BibleChapter(id, QStringLiteral("0001"), book, display, book, number);
}

// The timestamp is in milliseconds since the epoch. The lookup tests pass 0, because only the
// display name and the folder name matter there.
HistoryEntry entry(const QString &display, const QString &folder, qint64 ts, double pos = 0)
{
    HistoryEntry e;
    e.displayName = display;
    e.folderName = folder;
    e.timestamp = ts;
    e.positionSeconds = pos;
    return e;
}

} // namespace

class TestHistoryCalendar : public QObject
{
    Q_OBJECT

private slots:
    // The empty cells in front are the weekday of the 1st (Monday = 1) minus one. The rows are
    // those cells plus the days, divided by 7 and rounded up: March 2025 gives 5 + 31 = 36, so six
    // rows.
    void monthGrid_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("leadingEmpty");
        QTest::addColumn<int>("rows");
        // June 2025 begins on a Sunday: six empty cells, 30 days, five rows.
        QTest::newRow("starts on Sunday") << 2025 << 6 << 6 << 6;
        // March 2025: 31 days from a Saturday needs the sixth row.
        QTest::newRow("31 days from Saturday") << 2025 << 3 << 5 << 6;
        // August 2021: 31 days from a Sunday.
        QTest::newRow("31 days from Sunday") << 2021 << 8 << 6 << 6;
        // February 2021: 28 days from a Monday fill exactly four rows.
        QTest::newRow("four rows") << 2021 << 2 << 0 << 4;
        // No empty cell in front, but 30 days leave five empty cells at the end of the fifth row.
        QTest::newRow("September 2025 from Monday") << 2025 << 9 << 0 << 5;
    }
    void monthGrid()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, leadingEmpty);
        QFETCH(int, rows);
        const QList<int> cells = HistoryCalendar::monthGrid(year, month);
        // The grid holds whole weeks, trailing empty cells included. This check comes first
        // because a failed QCOMPARE leaves the function, so the indexing below can't run past a
        // list that is too short.
        QCOMPARE(cells.size(), rows * 7);
        for (int i = 0; i < leadingEmpty; ++i)
            QCOMPARE(cells[i], 0);
        // The days must be one unbroken run: for March 2025 cell 5 holds 1, cell 35 holds 31, and
        // cells 36 to 41 are 0 again.
        QCOMPARE(cells[leadingEmpty], 1);
        const int days = QDate(year, month, 1).daysInMonth();
        QCOMPARE(cells[leadingEmpty + days - 1], days);
        for (int i = leadingEmpty + days; i < cells.size(); ++i)
            QCOMPARE(cells[i], 0);
        // Column 0 is Monday.
        for (int i = 0; i < cells.size(); ++i) {
            // QDate counts Monday as 1 and Sunday as 7, so column i % 7 stands for weekday i % 7 +
            // 1. 1 March 2025 sits in cell 5, which gives 6, a Saturday.
            if (cells[i] > 0)
                QCOMPARE(QDate(year, month, cells[i]).dayOfWeek(), i % 7 + 1);
        }
    }

    void shownMonthRollsOverYears()
    {
        // The 31st is a day that many months lack. The result is the first of the month, so the
        // day must not disturb the month count: 25 months back from January 2025 is December 2022.
        const QDate today(2025, 1, 31);
        QCOMPARE(HistoryCalendar::shownMonth(today, -1), QDate(2024, 12, 1));
        QCOMPARE(HistoryCalendar::shownMonth(today, 12), QDate(2026, 1, 1));
        QCOMPARE(HistoryCalendar::shownMonth(today, -25), QDate(2022, 12, 1));
        QCOMPARE(HistoryCalendar::monthTitle(QDate(2024, 12, 1)), QStringLiteral("Декември 2024"));
        // The key has the day with two digits, the heading shows it without the leading zero.
        QCOMPARE(HistoryCalendar::dayHeading(QStringLiteral("2025-03-07")), QStringLiteral("Записи от 7 Март 2025"));
    }

    void entryAt2359StaysOnItsDay_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("Sofia") << QByteArray("Europe/Sofia");
        QTest::newRow("Auckland") << QByteArray("Pacific/Auckland");
        QTest::newRow("Honolulu") << QByteArray("Pacific/Honolulu");
        QTest::newRow("UTC") << QByteArray("UTC");
    }
    // The same wall clock time is another instant in each zone. In Honolulu 23:59:30 on 7 March is
    // already 09:59:30 on 8 March in UTC, so a key taken from the UTC date would fail there.
    void entryAt2359StaysOnItsDay()
    {
        QFETCH(QByteArray, zone);
        const QTimeZone tz(zone);
        // A zone that the system's time zone data lacks gives an invalid QTimeZone. Stopping here
        // keeps that apart from a wrong day.
        QVERIFY(tz.isValid());
        const qint64 ts = QDateTime(QDate(2025, 3, 7), QTime(23, 59, 30), tz).toMSecsSinceEpoch();
        QCOMPARE(HistoryCalendar::dateKey(ts, tz), QStringLiteral("2025-03-07"));
        const auto days = HistoryCalendar::grouped({entry(QStringLiteral("a"), QStringLiteral("f"), ts)}, tz);
        QCOMPARE(days.keys(), QStringList{QStringLiteral("2025-03-07")});
    }

    void entryAt2359InTheMachinesZone()
    {
        // Built in local time to match dateKey called without a zone, so the expected keys hold
        // whatever zone the machine is set to. One minute (60'000 ms) later the day, month and
        // year all change.
        const qint64 ts = QDateTime(QDate(2025, 12, 31), QTime(23, 59), Qt::LocalTime).toMSecsSinceEpoch();
        QCOMPARE(HistoryCalendar::dateKey(ts), QStringLiteral("2025-12-31"));
        QCOMPARE(HistoryCalendar::dateKey(ts + 60'000), QStringLiteral("2026-01-01"));
    }

    void groupedKeepsNewestFirstWithinADay()
    {
        const QTimeZone utc(QByteArray("UTC"));
        const qint64 day = QDateTime(QDate(2025, 3, 7), QTime(10, 0), utc).toMSecsSinceEpoch();
        // The row of 6 March (86'400'000 ms is one day) stands between the two of 7 March, so a
        // day has to collect rows that are not neighbours in the input.
        const QList<HistoryEntry> rows = {entry(QStringLiteral("new"), QStringLiteral("f"), day + 3000),
                                          entry(QStringLiteral("other day"), QStringLiteral("f"), day - 86'400'000),
                                          entry(QStringLiteral("old"), QStringLiteral("f"), day)};
        const auto days = HistoryCalendar::grouped(rows, utc);
        QCOMPARE(days.size(), 2);
        const auto list = days.value(QStringLiteral("2025-03-07"));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].displayName, QStringLiteral("new"));
        QCOMPARE(list[1].displayName, QStringLiteral("old"));
    }

    void resolveRows()
    {
        const ChapterList bible = {
            item(QStringLiteral("b1"), QStringLiteral("Битие 03"), QStringLiteral("Битие"), QStringLiteral("03"))};
        // w1 and w3 share a title and differ only by folder. w2 carries the Bible chapter's title
        // in another folder, so a match by title alone could pick the wrong item.
        const ChapterList worship = {
            item(QStringLiteral("w1"), QStringLiteral("Песен"), QStringLiteral("Хвали"), QStringLiteral("Песен")),
            item(QStringLiteral("w2"), QStringLiteral("Битие 03"), QStringLiteral("x"), QStringLiteral("x")),
            item(QStringLiteral("w3"), QStringLiteral("Песен"), QStringLiteral("Стари"), QStringLiteral("Песен"))};
        bool isBible = false;

        const BibleChapter b = HistoryCalendar::resolve(entry(QStringLiteral("Битие 03"), QStringLiteral("Битие"), 0),
                                                        bible, worship, &isBible);
        QVERIFY(isBible);
        QCOMPARE(b.id(), QStringLiteral("b1"));
        // The chapter number "03" loses its leading zero in the title.
        QCOMPARE(HistoryCalendar::rowTitle(b, isBible), QStringLiteral("Книга Битие - Глава 3"));

        // isBible still holds true from the lookup above, so the check below also proves that
        // resolve writes false and doesn't just leave the flag alone.
        const BibleChapter w = HistoryCalendar::resolve(entry(QStringLiteral("Песен"), QStringLiteral("Хвали"), 0),
                                                        bible, worship, &isBible);
        QVERIFY(!isBible);
        QCOMPARE(w.id(), QStringLiteral("w1"));
        QCOMPARE(HistoryCalendar::rowTitle(w, isBible), QStringLiteral("Песен"));
        // The same title in another folder is another song.
        QCOMPARE(HistoryCalendar::resolve(entry(QStringLiteral("Песен"), QStringLiteral("Стари"), 0), bible, worship,
                                          &isBible)
                     .id(),
                 QStringLiteral("w3"));

        // In neither list: a placeholder still listed under its name.
        const BibleChapter p = HistoryCalendar::resolve(
            entry(QStringLiteral("Изтрита"), QStringLiteral("Стара папка"), 0), bible, worship, &isBible);
        QVERIFY(!isBible);
        // The placeholder is built from the history entry alone: its folder serves as the id, its
        // display name also as the book name. The numbers stay empty and the file id is -1.
        QCOMPARE(p.id(), QStringLiteral("Стара папка"));
        QCOMPARE(p.folderName(), QStringLiteral("Стара папка"));
        QCOMPARE(p.displayName(), QStringLiteral("Изтрита"));
        QCOMPARE(p.bookNameFormatted(), QStringLiteral("Изтрита"));
        QCOMPARE(p.serialNumber(), QString());
        QCOMPARE(p.chapterNumberFormatted(), QString());
        QVERIFY(!p.isLocal());
        QCOMPARE(p.pCloudFileId(), -1);
        QCOMPARE(HistoryCalendar::rowTitle(p, isBible), QStringLiteral("Изтрита"));
    }
};

// The test class with Q_OBJECT is defined in this .cpp, so the moc output has to be included below
// it.
QTEST_MAIN(TestHistoryCalendar)
#include "test_history_calendar.moc"
