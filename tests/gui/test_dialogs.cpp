// The main window's dialogs on the real state: sleep timer, speed per
// source, alternating bounds, and the listening calendar.
#include "gui_harness.h"
#include "window_driver.h"

#include "features/history/history_calendar.h"
#include "features/history/history_view.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

using namespace lumora;
using namespace lumora::test;

// Every test builds its own GuiHarness, finds items by object name and checks an action on up to
// three levels: the properties of the items, the state objects behind them and the values read
// back from a SettingsStore. Within one test the steps build on each other, so their order
// matters.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so keepOffline() has run before any harness
    // is built.
    void initTestCase() { keepOffline(); }

    // Opens the dialog three times in a row: to pick minutes, to pick chapters and to cancel. Each
    // opening finds the timer that the one before it left behind.
    void sleepTimerEntries()
    {
        GuiHarness gui(kByHand);
        QVERIFY(gui.window);
        QVERIFY(tap(gui, QStringLiteral("timerTile")));
        // The QTRY macros keep the event loop running until the condition holds or time runs out,
        // so the dialog need not be open as soon as tap() returns.
        QTRY_VERIFY(isOpen(gui, QStringLiteral("sleepTimerDialog")));
        // No timer runs: no cancel button.
        QVERIFY(!findItem(gui, QStringLiteral("cancelTimerButton"))->isVisible());
        // The number in an entry's name is its value, not its row: minutesEntry_10 below sets 10
        // minutes.
        QCOMPARE(findItem(gui, QStringLiteral("sleepEntries"))->property("count").toInt(), 24);
        QCOMPARE(findItem(gui, QStringLiteral("minutesEntry_5"))->property("text").toString(), QStringLiteral("5 мин"));
        QVERIFY(tap(gui, QStringLiteral("minutesEntry_10")));
        QTRY_VERIFY(!isOpen(gui, QStringLiteral("sleepTimerDialog")));
        QCOMPARE(gui.state->sleep()->minutesLeft(), 10);

        // Reopened, it starts on "Минути" again and offers the cancel button.
        QVERIFY(tap(gui, QStringLiteral("timerTile")));
        QTRY_VERIFY(isOpen(gui, QStringLiteral("sleepTimerDialog")));
        QVERIFY(tap(gui, QStringLiteral("sleepTabChapters")));
        // The same sleepEntries item now counts 20 chapter entries in place of the 24 for minutes.
        QCOMPARE(findItem(gui, QStringLiteral("sleepEntries"))->property("count").toInt(), 20);
        QCOMPARE(findItem(gui, QStringLiteral("chaptersEntry_1"))->property("text").toString(),
                 QStringLiteral("1 глава"));
        // Entries 1 and 2 together cover the singular "глава" and the plural "глави".
        QCOMPARE(findItem(gui, QStringLiteral("chaptersEntry_2"))->property("text").toString(),
                 QStringLiteral("2 глави"));
        QVERIFY(tap(gui, QStringLiteral("chaptersEntry_2")));
        QTRY_VERIFY(!isOpen(gui, QStringLiteral("sleepTimerDialog")));
        QCOMPARE(gui.state->sleep()->chaptersLeft(), 2);
        // The 10 minutes chosen earlier are gone, because picking chapters replaces a minute timer
        // instead of running beside it.
        QCOMPARE(gui.state->sleep()->minutesLeft(), 0);

        QVERIFY(tap(gui, QStringLiteral("timerTile")));
        QTRY_VERIFY(isOpen(gui, QStringLiteral("sleepTimerDialog")));
        // The dialog was last closed on the chapters tab, so a false value here shows that the tab
        // is reset on opening.
        QVERIFY(!popup(gui, QStringLiteral("sleepTimerDialog"))->property("chaptersTab").toBool());
        QVERIFY(tap(gui, QStringLiteral("cancelTimerButton")));
        QTRY_VERIFY(!isOpen(gui, QStringLiteral("sleepTimerDialog")));
        // Cancelling clears the 2 chapters and must not bring the replaced minutes back.
        QCOMPARE(gui.state->sleep()->chaptersLeft(), 0);
        QCOMPARE(gui.state->sleep()->minutesLeft(), 0);
    }

    // Switches alternation on, then drives the worship count against its lower limit of 1 and the
    // Bible count against its upper limit of 50.
    void alternatingBounds()
    {
        GuiHarness gui(kByHand);
        QVERIFY(tap(gui, QStringLiteral("alternateTile")));
        QTRY_VERIFY(isOpen(gui, QStringLiteral("alternateDialog")));
        // The count buttons stay hidden while alternation is off, and appear once the switch has
        // been tapped.
        QVERIFY(!findItem(gui, QStringLiteral("altBiblePlus"))->isVisible());
        QVERIFY(tap(gui, QStringLiteral("altSwitch")));
        QVERIFY(gui.state->playback()->altEnabled());
        // A separate SettingsStore reads the value back, which proves that the switch saves at
        // once, while the dialog is still open.
        QVERIFY(SettingsStore().boolValue(SettingsKeys::altEnabled));
        QTRY_VERIFY(findItem(gui, QStringLiteral("altBiblePlus"))->isVisible());
        // The sentence depends on the starting counts of 3 chapters and 1 song, so a change to
        // either default breaks this check.
        QCOMPARE(findItem(gui, QStringLiteral("altSummary"))->property("text").toString(),
                 QStringLiteral("След 3 глави Библия, ще прозвучи 1 песен Хваление."));

        // A worship count of 1: minus is off and a press changes nothing.
        QCOMPARE(gui.state->playback()->altWorshipTarget(), 1);
        QVERIFY(!findItem(gui, QStringLiteral("altWorshipMinus"))->isEnabled());
        // tap() is expected to return true on a disabled button as well, so its result says
        // nothing about the effect. Only the unchanged count on the next line does.
        QVERIFY(tap(gui, QStringLiteral("altWorshipMinus")));
        QCOMPARE(gui.state->playback()->altWorshipTarget(), 1);
        QVERIFY(tap(gui, QStringLiteral("altWorshipPlus")));
        QCOMPARE(gui.state->playback()->altWorshipTarget(), 2);
        QCOMPARE(findItem(gui, QStringLiteral("altWorshipCount"))->property("text").toString(), QStringLiteral("2"));

        // A Bible count of 50: plus is off and a press changes nothing.
        gui.state->playback()->setAltBibleTarget(49);
        // Starting at 49 lets a single press reach the limit; from the starting count of 3 it
        // would take 47. It also shows that the button works from a value set outside the dialog.
        QVERIFY(tap(gui, QStringLiteral("altBiblePlus")));
        QCOMPARE(gui.state->playback()->altBibleTarget(), 50);
        QVERIFY(!findItem(gui, QStringLiteral("altBiblePlus"))->isEnabled());
        QVERIFY(tap(gui, QStringLiteral("altBiblePlus")));
        QCOMPARE(gui.state->playback()->altBibleTarget(), 50);
        // One step down from 50 shows that reaching the limit does not lock the count.
        QVERIFY(tap(gui, QStringLiteral("altBibleMinus")));
        QCOMPARE(gui.state->playback()->altBibleTarget(), 49);
        QCOMPARE(SettingsStore().intValue(SettingsKeys::altBibleTarget), 49);

        QVERIFY(tap(gui, QStringLiteral("alternateDialogClose")));
        QTRY_VERIFY(!isOpen(gui, QStringLiteral("alternateDialog")));
        // Closing the dialog only hides it; alternation stays on.
        QVERIFY(gui.state->playback()->altEnabled());
    }

    // Worship and Bible have separate speeds, and the dialog edits the one that belongs to the
    // playing source. The test changes the worship speed twice and checks after each change that
    // the Bible speed is still 1.0.
    void speedForTheWorshipSongOnly()
    {
        GuiHarness gui(kByHand);
        // The library has to be in place first, since playItem() picks its item by index.
        useFixtureLibrary(gui);
        playItem(gui, 0, PlaybackSource::worship);
        QVERIFY(tap(gui, QStringLiteral("speedLabel")));
        QTRY_VERIFY(isOpen(gui, QStringLiteral("speedDialog")));
        // This pointer is used again after the dialog has been closed and reopened, so the test
        // relies on the popup object living on between openings.
        QObject *dialog = popup(gui, QStringLiteral("speedDialog"));
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Скорост Хваление: x1.00"));
        // Chip names carry one decimal (x1.0), while the title shows two (x1.00).
        QVERIFY(findItem(gui, QStringLiteral("speedChip_x1.0"))->property("selected").toBool());

        QVERIFY(tap(gui, QStringLiteral("speedChip_x1.5")));
        QCOMPARE(gui.state->playback()->speedWorship(), 1.5);
        QCOMPARE(gui.state->playback()->speedBible(), 1.0);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Скорост Хваление: x1.50"));
        QVERIFY(findItem(gui, QStringLiteral("speedChip_x1.5"))->property("selected").toBool());
        // The selection follows the speed, so the former chip must lose its mark when another is
        // chosen.
        QVERIFY(!findItem(gui, QStringLiteral("speedChip_x1.0"))->property("selected").toBool());
        QCOMPARE(SettingsStore().doubleValue(SettingsKeys::speedWorship), 1.5);
        QCOMPARE(findItem(gui, QStringLiteral("speedLabel"))->property("text").toString(), QStringLiteral("x1.50"));

        // The slider applies at once, too.
        QQuickItem *slider = findItem(gui, QStringLiteral("speedSlider"));
        // The click needs an exact place on the slider, so it is sent directly: 2 pixels inside
        // the right edge, at half height, mapped from item to scene coordinates.
        QTest::mouseClick(gui.window, Qt::LeftButton, Qt::NoModifier,
                          slider->mapToScene(QPointF(slider->width() - 2, slider->height() / 2)).toPoint());
        // The exact speed depends on the slider's width in pixels, so only a lower bound is
        // checked. The 1.5 set by the chip cannot satisfy it.
        QTRY_VERIFY(gui.state->playback()->speedWorship() > 2.3);
        QCOMPARE(gui.state->playback()->speedBible(), 1.0);
        QVERIFY(tap(gui, QStringLiteral("speedDialogClose")));
        QTRY_VERIFY(!isOpen(gui, QStringLiteral("speedDialog")));

        // The next Bible chapter plays at the Bible speed.
        playItem(gui, 0, PlaybackSource::bible);
        // The worship speed is still above 2.3 here, so 1.0 can only come from the Bible's own
        // setting.
        QCOMPARE(gui.state->playback()->currentSpeed(), 1.0);
        // At normal speed the label is shortened to x1, unlike the x1.00 in the dialog title.
        QCOMPARE(findItem(gui, QStringLiteral("speedLabel"))->property("text").toString(), QStringLiteral("x1"));
        QVERIFY(tap(gui, QStringLiteral("speedLabel")));
        QTRY_VERIFY(isOpen(gui, QStringLiteral("speedDialog")));
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Скорост Библия: x1.00"));
    }

    // Checks the month grid on months whose weekdays are known. The offset is worked out from
    // today's date, so the test can run in any month.
    void historyCalendarMonths()
    {
        GuiHarness gui(kByHand);
        QVERIFY(tap(gui, QStringLiteral("historyTile")));
        QTRY_VERIFY(isOpen(gui, QStringLiteral("historyDialog")));
        auto *view = popup(gui, QStringLiteral("historyDialog"))->property("view").value<HistoryView *>();
        // The value is null if the property does not hold a HistoryView, and the rest of the test
        // dereferences it.
        QVERIFY(view);
        const QDate today = QDate::currentDate();
        QCOMPARE(findItem(gui, QStringLiteral("historyMonthTitle"))->property("text").toString(),
                 HistoryCalendar::monthTitle(QDate(today.year(), today.month(), 1)));
        // An empty history marks nothing; today has the faint fill only.
        const QVariantList cells = view->cells();
        for (const QVariant &c : cells)
            QVERIFY(!c.toMap().value(QStringLiteral("marked")).toBool());

        // June 2025 begins on a Sunday: six empty cells first.
        const int toJune2025 = (2025 * 12 + 5) - (today.year() * 12 + today.month() - 1);
        // Months are counted as year * 12 plus a month from 0, so June 2025 is 24305. In January
        // 2026 (24312) the offset would be -7; adding 1 gives July 2025, and one press on the
        // chevron then reaches June.
        view->setMonthOffset(toJune2025 + 1);
        QVERIFY(tap(gui, QStringLiteral("historyPrevMonth")));
        QCOMPARE(findItem(gui, QStringLiteral("historyMonthTitle"))->property("text").toString(),
                 QStringLiteral("Юни 2025"));
        // Six empty cells and 30 days make 36, one more than five weeks hold, so the grid grows to
        // six full rows of 7.
        QCOMPARE(view->cells().size(), 42);
        // Empty cells are named by their index in the grid: 0 to 5 stand for Monday to Saturday.
        for (int i = 0; i < 6; ++i)
            QVERIFY(findItem(gui, QStringLiteral("historyEmpty_%1").arg(i)));
        QCOMPARE(view->cells().at(6).toMap().value(QStringLiteral("day")).toInt(), 1);

        // March 2025: 31 days from a Saturday need the sixth row; the
        // chevrons go through the year boundary without a bound.
        for (int i = 0; i < 3; ++i)
            QVERIFY(tap(gui, QStringLiteral("historyPrevMonth")));
        QCOMPARE(findItem(gui, QStringLiteral("historyMonthTitle"))->property("text").toString(),
                 QStringLiteral("Март 2025"));
        QCOMPARE(view->cells().size(), 42);
        // Five empty cells come before Saturday the 1st, so day d sits at index 4 + d and the 31st
        // at 35, the first cell of the sixth row.
        QCOMPARE(view->cells().at(35).toMap().value(QStringLiteral("day")).toInt(), 31);
        for (int i = 0; i < 3; ++i)
            QVERIFY(tap(gui, QStringLiteral("historyPrevMonth")));
        // Three presses from March pass February and January, so both the month and the year in
        // the title must change.
        QCOMPARE(findItem(gui, QStringLiteral("historyMonthTitle"))->property("text").toString(),
                 QStringLiteral("Декември 2024"));
        QVERIFY(tap(gui, QStringLiteral("historyClose")));
        QTRY_VERIFY(!isOpen(gui, QStringLiteral("historyDialog")));
    }

    // Puts two entries on today, one for a fixture chapter and one for an item that is in no list,
    // then opens the day and taps both rows in turn.
    void historyDayAndSelection()
    {
        GuiHarness gui(kByHand);
        useFixtureLibrary(gui);
        const QDate today = QDate::currentDate();
        // Saved at 23:59 local time: marked on its own day.
        const QDateTime lateToday(today, QTime(23, 59));
        addHistoryRow(gui.services->db(), QStringLiteral("Битие 02"), QStringLiteral("01_Битие"), 3600 + 120 + 5.9,
                      lateToday);
        // One minute earlier than the first entry, at 23:58, which places it second in the day's
        // list.
        addHistoryRow(gui.services->db(), QStringLiteral("Изтрита песен"), QStringLiteral("Стари песни"), 30,
                      lateToday.addSecs(-60));

        QVERIFY(tap(gui, QStringLiteral("historyTile")));
        QTRY_VERIFY(isOpen(gui, QStringLiteral("historyDialog")));
        auto *view = popup(gui, QStringLiteral("historyDialog"))->property("view").value<HistoryView *>();
        const QString todayName = QStringLiteral("historyDay_%1").arg(today.day());
        // dayOfWeek() runs from 1 for Monday, so dayOfWeek - 1 empty cells come first and day d
        // has index dayOfWeek - 2 + d. In a month that begins on a Wednesday (3), the 10th is at
        // 11.
        QCOMPARE(view->cells()
                     .at(QDate(today.year(), today.month(), 1).dayOfWeek() - 2 + today.day())
                     .toMap()
                     .value(QStringLiteral("marked"))
                     .toBool(),
                 true);
        // On the last day of a month there is no next day in the grid to look at.
        if (today.day() < today.daysInMonth()) {
            const QVariantMap next
                = view->cells().at(QDate(today.year(), today.month(), 1).dayOfWeek() - 1 + today.day()).toMap();
            QCOMPARE(next.value(QStringLiteral("day")).toInt(), today.day() + 1);
            // A day taken from UTC would move 23:59 to the next date in time zones west of
            // Greenwich.
            QVERIFY(!next.value(QStringLiteral("marked")).toBool());
        }
        QVERIFY(!findItem(gui, QStringLiteral("historyBack"))->isVisible());
        QVERIFY(tap(gui, todayName));
        QCOMPARE(findItem(gui, QStringLiteral("historyDayTitle"))->property("text").toString(),
                 QStringLiteral("Записи от %1 %2 %3")
                     .arg(today.day())
                     .arg(HistoryCalendar::monthName(today.month()))
                     .arg(today.year()));
        const QVariantList rows = view->dayRows();
        // Both entries are listed, the later one first.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Книга Битие - Глава 2"));
        // 3725.9 seconds are 62 minutes and 5.9 seconds: minutes run on past 60 and the fraction
        // is cut off, not rounded.
        QCOMPARE(rows[0].toMap().value(QStringLiteral("subtitle")).toString(), QStringLiteral("До 62:05"));
        // Without a matching library item the stored name itself serves as the title.
        QCOMPARE(rows[1].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Изтрита песен"));

        // Back to the calendar and in again.
        QVERIFY(tap(gui, QStringLiteral("historyBack")));
        QVERIFY(findItem(gui, QStringLiteral("historyCalendar"))->isVisible());
        QVERIFY(tap(gui, todayName));

        // An item in neither list: the dialog closes and nothing plays.
        QTRY_VERIFY(findItem(gui, QStringLiteral("historyRow_1")));
        QVERIFY(tap(gui, QStringLiteral("historyRow_1")));
        QTRY_VERIFY(!isOpen(gui, QStringLiteral("historyDialog")));
        // Nothing has been played earlier in this test, so the id must still be empty.
        QCOMPARE(gui.handler->currentItemId(), QString());

        // A Bible row resumes that chapter.
        QVERIFY(tap(gui, QStringLiteral("historyTile")));
        QTRY_VERIFY(isOpen(gui, QStringLiteral("historyDialog")));
        // The view pointer comes from the first opening, so the test also relies on the dialog
        // keeping the same HistoryView.
        QVERIFY(view->selectedDay().isEmpty()); // each opening starts on the calendar
        QVERIFY(tap(gui, todayName));
        QTRY_VERIFY(findItem(gui, QStringLiteral("historyRow_0")));
        QVERIFY(tap(gui, QStringLiteral("historyRow_0")));
        QTRY_VERIFY(!isOpen(gui, QStringLiteral("historyDialog")));
        // The stored name "Битие 02" has to lead back to the fixture item with this id; the check
        // waits, as playback may start after the dialog closes.
        QTRY_COMPARE(gui.handler->currentItemId(), QStringLiteral("gen-02"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
