// The speed, sleep-timer and history dialogs driven by a remote alone in the
// television layout of the real window (Main.qml offscreen, real window
// state on test engines): opened from the settings page by Select, moved in
// by the arrows, chosen by Select, closed by Escape or Back, with the focus
// back on the row that opened them.

#include "audio/bgm_player.h"
#include "features/history/history_view.h"
#include "features/tv/dialog_focus.h"
#include "models/history_entry.h"
#include "platform/device_type.h"
#include "player_format.h"
#include "state/sleep_timers.h"
#include "state/window_state.h"
#include "tv_window.h"

using namespace lumora;
using namespace lumora::test;

namespace {

struct Remote : TvWindow
{
    // From the player: Left to the sidebar, down to "Настройки", Select
    // into the page, then down to the row.
    bool toSettingsRow(const QString &row)
    {
        press(Qt::Key_Left);
        if (!pressUntil(Qt::Key_Down, QStringLiteral("tvSidebarItem3"), 4))
            return false;
        press(Qt::Key_Select);
        if (!QTest::qWaitFor([this] { return focusIn(QStringLiteral("settingsScreen")); }, 5000))
            return false;
        drawn();
        return pressUntil(Qt::Key_Down, row, 8);
    }
    // The window's dialogs are made on first opening, in a loader named
    // after them; a page's own dialogs are its children.
    QObject *dialog(const QString &name) const
    {
        if (QQuickItem *loader = item(name + QStringLiteral("Loader")))
            return loader->property("item").value<QObject *>();
        return window->findChild<QObject *>(name);
    }
    bool isOpen(const QString &name) const
    {
        QObject *d = dialog(name);
        return d && d->property("opened").toBool();
    }
    bool opens(const QString &name)
    {
        press(Qt::Key_Select);
        if (!QTest::qWaitFor([&] { return isOpen(name); }, 5000))
            return false;
        drawn();
        return true;
    }
    // The control the dialog frames; none when the focus is on no control.
    QQuickItem *framed(const QString &name) const
    {
        auto *keys = dialog(name)->property("keys").value<DialogFocus *>();
        return keys ? keys->focusedControl() : nullptr;
    }
    // The layout's frame is on the control that has the focus.
    bool frameOn(const QString &name) const
    {
        QQuickItem *frame = item(QStringLiteral("tvFocusFrame"));
        return frame && frame->isVisible() && frame->parentItem() == item(name) && focusedName() == name;
    }
    // Where the dialog's frame is drawn in the window, and its width in the
    // dialog's own units.
    QRectF drawnRect(const QString &name) const
    {
        auto *bg = dialog(name)->property("background").value<QQuickItem *>();
        return bg ? bg->mapRectToScene(QRectF(0, 0, bg->width(), bg->height())) : QRectF();
    }
    qreal ownWidth(const QString &name) const
    {
        auto *bg = dialog(name)->property("background").value<QQuickItem *>();
        return bg ? bg->width() : 0;
    }
    // Keys named by letters: L, R, U, D the arrows, S Select.
    void pressAll(const QString &keys)
    {
        for (const QChar k : keys) {
            static const QHash<QChar, int> codes{{QLatin1Char('L'), Qt::Key_Left},
                                                 {QLatin1Char('R'), Qt::Key_Right},
                                                 {QLatin1Char('U'), Qt::Key_Up},
                                                 {QLatin1Char('D'), Qt::Key_Down},
                                                 {QLatin1Char('S'), Qt::Key_Select}};
            if (codes.contains(k)) {
                press(codes.value(k));
                drawn();
            }
        }
    }
};

constexpr double tolerance = 0.001;

void addHistory(PlayerDb &db, const BibleChapter &chapter, double seconds, const QDateTime &when)
{
    HistoryEntry e;
    e.displayName = chapter.displayName();
    e.folderName = chapter.folderName();
    e.positionSeconds = seconds;
    e.timestamp = when.toMSecsSinceEpoch();
    db.addHistory(e);
}

} // namespace

class TestTvDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init() { DeviceInfo::reset(); }

    // A timer in minutes or in chapters, or none, chosen by arrows and
    // Select; the dialog closes and the keys are back on the row.
    void sleepTimer_data()
    {
        QTest::addColumn<int>("runningMinutes");
        QTest::addColumn<QString>("prelude");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("chapters");
        QTest::newRow("5 minutes") << 0 << QString() << QStringLiteral("minutesEntry_5") << 5 << 0;
        QTest::newRow("120 minutes, scrolled to the end")
            << 0 << QString() << QStringLiteral("minutesEntry_120") << 120 << 0;
        QTest::newRow("3 chapters, on the second tab")
            << 0 << QStringLiteral("RS") << QStringLiteral("chaptersEntry_3") << 0 << 3;
        QTest::newRow("20 chapters, then back to minutes")
            << 0 << QStringLiteral("RSLS") << QStringLiteral("minutesEntry_15") << 15 << 0;
        QTest::newRow("a running timer cancelled") << 30 << QString() << QStringLiteral("cancelTimerButton") << 0 << 0;
    }
    void sleepTimer()
    {
        QFETCH(int, runningMinutes);
        QFETCH(QString, prelude);
        QFETCH(QString, choice);
        QFETCH(int, minutes);
        QFETCH(int, chapters);
        Remote w;
        QVERIFY(w.open(QSize(1920, 1080)));
        if (runningMinutes > 0)
            w.app.sleep().setMinutes(runningMinutes);
        QVERIFY(w.toSettingsRow(QStringLiteral("sleepTimerRow")));
        QVERIFY(w.opens(QStringLiteral("sleepTimerDialog")));
        // It starts on "Минути", framed.
        QCOMPARE(w.focusedName(), QStringLiteral("sleepTabMinutes"));
        QCOMPARE(w.framed(QStringLiteral("sleepTimerDialog")), w.focused());

        w.pressAll(prelude);
        QVERIFY2(w.pressUntil(Qt::Key_Down, choice), qPrintable(w.focusedName()));
        QCOMPARE(w.framed(QStringLiteral("sleepTimerDialog")), w.focused());
        // What the focus is on can be seen: inside the list's window.
        if (choice.contains(QLatin1String("Entry"))) {
            QQuickItem *list = w.item(QStringLiteral("sleepEntries"));
            const QRectF r = w.focused()->mapRectToItem(list,
                                                        QRectF(0, 0, w.focused()->width(), w.focused()->height()));
            QVERIFY2(r.top() >= 0 && r.bottom() <= list->height(), qPrintable(QString::number(r.top())));
        }
        w.press(Qt::Key_Select);
        QTRY_VERIFY(!w.isOpen(QStringLiteral("sleepTimerDialog")));
        QCOMPARE(w.app.sleep().minutesLeft(), minutes);
        QCOMPARE(w.app.sleep().chaptersLeft(), chapters);
        QTRY_VERIFY(w.frameOn(QStringLiteral("sleepTimerRow")));
    }

    // The slider by Left and Right, a chip by Select: the speed of the
    // source that plays, and only of it; the dialog stays open for more.
    void speed_data()
    {
        QTest::addColumn<bool>("song");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<double>("speed");
        QTest::newRow("slider up twice") << false << QStringLiteral("RR") << QString() << 1.2;
        QTest::newRow("slider down once") << false << QStringLiteral("L") << QString() << 0.9;
        QTest::newRow("chip x1.5") << false << QStringLiteral("D") << QStringLiteral("speedChip_x1.5") << 1.5;
        QTest::newRow("chip x0.75") << false << QStringLiteral("D") << QStringLiteral("speedChip_x0.75") << 0.75;
        QTest::newRow("chip x2.0 for a song") << true << QStringLiteral("D") << QStringLiteral("speedChip_x2.0") << 2.0;
    }
    void speed()
    {
        QFETCH(bool, song);
        QFETCH(QString, keys);
        QFETCH(QString, chip);
        QFETCH(double, speed);
        Remote w;
        QVERIFY(w.open(QSize(1920, 1080)));
        if (song) {
            wait(w.app.playback().selectChapter(0, PlaybackSource::worship));
            QTRY_VERIFY(w.focusIn(QStringLiteral("tvPlayerScreen")));
        }
        QVERIFY(w.toSettingsRow(QStringLiteral("speedRow")));
        QVERIFY(w.opens(QStringLiteral("speedDialog")));
        QCOMPARE(w.focusedName(), QStringLiteral("speedSlider"));
        QCOMPARE(w.framed(QStringLiteral("speedDialog")), w.focused());

        w.pressAll(keys);
        if (!chip.isEmpty()) {
            // Along the row of chips to the one wanted, whichever way it lies.
            const int toward
                = QStringList{QStringLiteral("speedChip_x0.75"), QStringLiteral("speedChip_x1.0")}.contains(chip)
                      ? Qt::Key_Left
                      : Qt::Key_Right;
            QVERIFY2(w.pressUntil(toward, chip, 5), qPrintable(w.focusedName()));
            QCOMPARE(w.framed(QStringLiteral("speedDialog")), w.focused());
            w.press(Qt::Key_Select);
        }
        const PlaybackSource played = song ? PlaybackSource::worship : PlaybackSource::bible;
        const PlaybackSource other = song ? PlaybackSource::bible : PlaybackSource::worship;
        const auto speedOf = [&w](PlaybackSource s) {
            return s == PlaybackSource::bible ? w.app.playback().speedBible() : w.app.playback().speedWorship();
        };
        QTRY_VERIFY2(std::abs(speedOf(played) - speed) < tolerance, qPrintable(QString::number(speedOf(played))));
        QCOMPARE(speedOf(other), 1.0);
        QVERIFY(std::abs(w.app.mainEngine->speeds.constLast() - speed) < tolerance);
        QVERIFY(w.isOpen(QStringLiteral("speedDialog")));

        // "Затвори" lies below everything.
        QVERIFY(w.pressUntil(Qt::Key_Down, QStringLiteral("speedDialogClose"), 4));
        w.press(Qt::Key_Select);
        QTRY_VERIFY(!w.isOpen(QStringLiteral("speedDialog")));
        QTRY_VERIFY(w.frameOn(QStringLiteral("speedRow")));
        QCOMPARE(w.item(QStringLiteral("speedRowSubtitle"))->property("text").toString(),
                 (song ? QStringLiteral("Хваление ") : QStringLiteral("Библия ")) + PlayerFormat::speedLabel(speed));
    }

    // Escape and Back close each dialog with nothing changed, after moving
    // in it, and the keys are back on the row that opened it.
    void closingChangesNothing_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("key");
        for (const auto &[row, dialog] :
             {std::pair{QStringLiteral("sleepTimerRow"), QStringLiteral("sleepTimerDialog")},
              std::pair{QStringLiteral("speedRow"), QStringLiteral("speedDialog")},
              std::pair{QStringLiteral("historyRow"), QStringLiteral("historyDialog")},
              std::pair{QStringLiteral("deleteWorshipRow"), QStringLiteral("settingsDeleteDialog")}}) {
            QTest::addRow("%s by Escape", qPrintable(dialog)) << row << dialog << int(Qt::Key_Escape);
            QTest::addRow("%s by Back", qPrintable(dialog)) << row << dialog << int(Qt::Key_Back);
        }
    }
    void closingChangesNothing()
    {
        QFETCH(QString, row);
        QFETCH(QString, dialog);
        QFETCH(int, key);
        Remote w;
        QVERIFY(w.open(QSize(1920, 1080)));
        addHistory(w.app.db(), localChapter(0), 12, QDateTime::currentDateTime());
        QVERIFY(w.toSettingsRow(row));
        const QString playing = w.currentId();
        QVERIFY(w.opens(dialog));
        QVERIFY(w.framed(dialog));
        // Drawn larger than on a desktop, to be read from across the room,
        // yet whole and in the middle of the screen.
        const QRectF drawn = w.drawnRect(dialog);
        QVERIFY2(drawn.width() >= 1.4 * w.ownWidth(dialog),
                 qPrintable(QStringLiteral("%1 px drawn").arg(drawn.width())));
        QVERIFY(QRectF(0, 0, 1920, 1080).contains(drawn));
        QVERIFY(std::abs(drawn.center().x() - 960) < 2);
        QVERIFY(std::abs(drawn.center().y() - 540) < 2);
        w.pressAll(QStringLiteral("DD"));
        QVERIFY(w.framed(dialog));
        w.press(key);
        QTRY_VERIFY(!w.isOpen(dialog));
        QTRY_VERIFY(w.frameOn(row));
        QCOMPARE(w.app.sleep().minutesLeft(), 0);
        QCOMPARE(w.app.sleep().chaptersLeft(), 0);
        QCOMPARE(w.app.playback().speedBible(), 1.0);
        QCOMPARE(w.currentId(), playing);
        QCOMPARE(w.app.view().tabIndex(), 3);
        // And it opens again from there.
        QVERIFY(w.opens(dialog));
    }

    // An entry of today, or of last month reached by the chevron, played
    // from its saved place by keys alone; the player then has the keys.
    void historyPlaysAtTheSavedPlace_data()
    {
        QTest::addColumn<int>("monthsAgo");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("item");
        QTest::newRow("today") << 0 << 42.7 << QStringLiteral("bible-2");
        QTest::newRow("last month") << 1 << 17.0 << QStringLiteral("bible-0");
    }
    void historyPlaysAtTheSavedPlace()
    {
        QFETCH(int, monthsAgo);
        QFETCH(double, seconds);
        QFETCH(QString, item);
        Remote w;
        QVERIFY(w.open(QSize(1920, 1080)));
        const BibleChapter chapter = item == QLatin1String("bible-2") ? localChapter(2) : localChapter(0);
        const QDateTime when = QDateTime(QDate::currentDate().addMonths(-monthsAgo), QTime(12, 0));
        addHistory(w.app.db(), chapter, seconds, when);
        // Another day of this month, so the calendar is not empty either way.
        if (monthsAgo > 0)
            addHistory(w.app.db(), localChapter(1), 5, QDateTime::currentDateTime());

        QVERIFY(w.toSettingsRow(QStringLiteral("historyRow")));
        QVERIFY(w.opens(QStringLiteral("historyDialog")));
        // The keys start on the newest marked day.
        QCOMPARE(w.focusedName(), QStringLiteral("historyDay_%1").arg(QDate::currentDate().day()));
        if (monthsAgo > 0) {
            // Up to the chevrons, left to the earlier month, down to its day.
            QVERIFY(w.pressUntil(Qt::Key_Up, QStringLiteral("historyPrevMonth"), 8)
                    || w.pressUntil(Qt::Key_Left, QStringLiteral("historyPrevMonth"), 3));
            w.press(Qt::Key_Select);
            QCOMPARE(w.dialog(QStringLiteral("historyDialog"))->property("view").value<HistoryView *>()->monthOffset(),
                     -1);
            w.drawn();
            QVERIFY2(w.pressUntil(Qt::Key_Down, QStringLiteral("historyDay_%1").arg(when.date().day()), 8),
                     qPrintable(w.focusedName()));
        }
        QCOMPARE(w.framed(QStringLiteral("historyDialog")), w.focused());
        w.press(Qt::Key_Select);
        // The day's rows have the keys.
        QTRY_COMPARE(w.focusedName(), QStringLiteral("historyRow_0"));
        QCOMPARE(w.framed(QStringLiteral("historyDialog")), w.focused());

        // The back arrow returns to that day in the calendar, and in again.
        QVERIFY(w.pressUntil(Qt::Key_Up, QStringLiteral("historyBack"), 4));
        w.press(Qt::Key_Select);
        QTRY_COMPARE(w.focusedName(), QStringLiteral("historyDay_%1").arg(when.date().day()));
        w.press(Qt::Key_Select);
        QTRY_COMPARE(w.focusedName(), QStringLiteral("historyRow_0"));

        // Down to the entry's row (the playing chapter may have a row of
        // its own that day, saved as it played).
        auto *view = w.dialog(QStringLiteral("historyDialog"))->property("view").value<HistoryView *>();
        const QString title = QStringLiteral("Книга Битие - Глава %1").arg(chapter.chapterNumberFormatted().toInt());
        qsizetype rowIndex = -1;
        for (qsizetype i = 0; i < view->dayRows().size(); ++i) {
            if (view->dayRows().at(i).toMap().value(QStringLiteral("title")).toString() == title)
                rowIndex = i;
        }
        QVERIFY(rowIndex >= 0);
        QVERIFY(w.pressUntil(Qt::Key_Down, QStringLiteral("historyRow_%1").arg(rowIndex), 4));
        const qsizetype seeksBefore = w.app.mainEngine->seeks.size();
        w.press(Qt::Key_Select);
        QTRY_VERIFY(!w.isOpen(QStringLiteral("historyDialog")));
        QTRY_COMPARE(w.currentId(), item);
        QTRY_VERIFY(w.app.mainEngine->seeks.size() > seeksBefore);
        QCOMPARE(w.app.mainEngine->seeks.constLast(), qint64(seconds) * 1000);
        // Playing returns to the player, which takes the remote's keys.
        QCOMPARE(w.app.view().tabIndex(), 0);
        QTRY_VERIFY(w.focusIn(QStringLiteral("tvPlayerScreen")));
        const qsizetype seeksAfter = w.app.mainEngine->seeks.size();
        w.press(Qt::Key_Up);
        QTRY_VERIFY(w.app.mainEngine->seeks.size() > seeksAfter);
    }

    // What the player's small buttons do, a remote does from the settings:
    // Select on the row switches, the row says the new state and keeps the
    // keys.
    void switchesFromSettings_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("loop mode") << QStringLiteral("repeatRow") << QStringLiteral("Повтаря главата");
        QTest::newRow("background music") << QStringLiteral("bgmRow") << QStringLiteral("Включена");
    }
    void switchesFromSettings()
    {
        QFETCH(QString, row);
        QFETCH(QString, subtitle);
        Remote w;
        QVERIFY(w.open(QSize(1920, 1080)));
        QVERIFY(w.toSettingsRow(row));
        w.press(Qt::Key_Select);
        if (row == QLatin1String("repeatRow"))
            QTRY_COMPARE(w.app.playback().loopMode(), PlayerLoopMode::chapter);
        else
            QTRY_VERIFY(w.app.state->bgm()->enabled());
        QTRY_COMPARE(w.item(row + QStringLiteral("Subtitle"))->property("text").toString(), subtitle);
        QVERIFY(w.frameOn(row));
    }

    // The alternating dialog by keys: the switch, a count, and back.
    void alternatingFromSettings()
    {
        Remote w;
        QVERIFY(w.open(QSize(1920, 1080)));
        QVERIFY(w.toSettingsRow(QStringLiteral("alternateRow")));
        QVERIFY(w.opens(QStringLiteral("alternateDialog")));
        QCOMPARE(w.focusedName(), QStringLiteral("altSwitch"));
        w.press(Qt::Key_Select);
        QTRY_VERIFY(w.app.playback().altEnabled());
        const int bible = w.app.playback().altBibleTarget();
        w.drawn();
        // Below the switch the counts appear; the minus lies left of plus.
        QVERIFY(w.pressUntil(Qt::Key_Down, QStringLiteral("altBiblePlus"), 1));
        QVERIFY(w.pressUntil(Qt::Key_Left, QStringLiteral("altBibleMinus"), 1));
        QVERIFY(w.pressUntil(Qt::Key_Right, QStringLiteral("altBiblePlus"), 1));
        QCOMPARE(w.framed(QStringLiteral("alternateDialog")), w.focused());
        w.press(Qt::Key_Select);
        QTRY_COMPARE(w.app.playback().altBibleTarget(), bible + 1);
        w.press(Qt::Key_Back);
        QTRY_VERIFY(!w.isOpen(QStringLiteral("alternateDialog")));
        QTRY_VERIFY(w.frameOn(QStringLiteral("alternateRow")));
        QCOMPARE(w.item(QStringLiteral("alternateRowSubtitle"))->property("text").toString(),
                 PlayerFormat::alternateSummary(bible + 1, w.app.playback().altWorshipTarget()));
    }

    // Outside the television layout the dialog opens as before, with no
    // control marked; an arrow brings the keys in, and Escape gives them
    // back.
    void desktopOpensUnmarked()
    {
        Remote w;
        QVERIFY(w.open(QSize(420, 700)));
        QMetaObject::invokeMethod(w.window, "openSpeedDialog");
        QTRY_VERIFY(w.isOpen(QStringLiteral("speedDialog")));
        QVERIFY(!w.framed(QStringLiteral("speedDialog")));
        QCOMPARE(w.drawnRect(QStringLiteral("speedDialog")).width(), w.ownWidth(QStringLiteral("speedDialog")));
        w.press(Qt::Key_Down);
        QTRY_COMPARE(w.focusedName(), QStringLiteral("speedSlider"));
        QCOMPARE(w.framed(QStringLiteral("speedDialog")), w.focused());
        w.press(Qt::Key_Right);
        QTRY_VERIFY(std::abs(w.app.playback().speedBible() - 1.1) < tolerance);
        w.press(Qt::Key_Escape);
        QTRY_VERIFY(!w.isOpen(QStringLiteral("speedDialog")));
    }
};

QTEST_MAIN(TestTvDialogs)
#include "test_tv_dialogs.moc"
