// The Bible text screen in the real window, over a real window state whose
// main player the test drives: opened from the "Текст" tile, following the
// player's position, choosing chapters, playing from a verse, and staying
// open while the chapter changes.

#include "../app/app_fixture.h"
#include "component_window.h"
#include "verse_timings_fixture.h"

#include "features/bible_text/bible_text_controller.h"
#include "features/bible_text/global_result_model.h"
#include "features/bible_text/whole_bible_search.h"
#include "state/playback_controller.h"
#include "state/window_state.h"

#include <QQmlComponent>

using namespace lumora;

namespace {

// Genesis 1 timed verse by verse, ten seconds each, Genesis 3 five seconds
// each; Genesis 2 has no timings.
bool timeGenesis()
{
    QList<QPair<int, double>> first;
    for (int verse = 1; verse <= 31; ++verse)
        first.append({verse, (verse - 1) * 10.0});
    QList<QPair<int, double>> third;
    for (int verse = 1; verse <= 24; ++verse)
        third.append({verse, (verse - 1) * 5.0});
    return test::writeVerseTimings(QStringLiteral("GEN"), 1, first)
           && test::writeVerseTimings(QStringLiteral("GEN"), 3, third);
}

} // namespace

class TestWindowBibleText : public QObject
{
    Q_OBJECT

    // The window over three chapters of Genesis, the first one playing.
    struct Window
    {
        Window()
            : app(test::localChapters(3))
        {
            started = timeGenesis() && app.start() && app.settle();
            app.view().finishTutorial();
            app.playback().select(0, Source::Bible);
            started = started && QTest::qWaitFor([this] { return app.handler().currentItemId() == id(0); })
                      && app.settle();
            shown = w.showMain(app.state.get());
        }
        bool ready() const { return started && shown; }
        static QString id(int i) { return test::localChapter(i).id(); }
        // The "Текст" tile, as a user opens the screen.
        bool openText() const
        {
            return w.click(QStringLiteral("textTile"))
                   && QTest::qWaitFor([this] { return w.shows(QStringLiteral("bibleTextScreen")); });
        }
        bool current(int verseIndex) const
        {
            return w.value(QStringLiteral("verseRow_%1").arg(verseIndex), "current").toBool();
        }
        // The verse the screen marks: an index into the whole chapter, -1
        // for none.
        int marked() const
        {
            const auto *screen = w.find<QObject>(QStringLiteral("bibleTextScreen"));
            const auto *text = screen ? screen->property("controller").value<BibleTextController *>() : nullptr;
            return text ? text->currentVerse() : -2;
        }
        // What the window read of the screen ahead of its opening.
        QQmlComponent *prepared() const
        {
            return w.value(QStringLiteral("bibleTextOverlay"), "prepared").value<QQmlComponent *>();
        }
        QString shownId() const
        {
            return w.value(QStringLiteral("bibleTextScreen"), "chapter").value<BibleChapter>().id();
        }
        // A chapter of Genesis chosen in the picker, as a user does.
        bool pick(int chapterIndex) const
        {
            const QString sheet = QStringLiteral("chapterPickerSheet");
            const QString cell = QStringLiteral("pickerChapter_%1").arg(chapterIndex);
            return w.click(QStringLiteral("pickerButton"))
                   && QTest::qWaitFor([&] { return w.value(sheet, "opened").toBool(); })
                   && (w.shows(cell) || w.click(QStringLiteral("pickerBook_0")))
                   && QTest::qWaitFor([&] { return w.shows(cell); }) && w.click(cell)
                   && QTest::qWaitFor([&] { return !w.value(sheet, "visible").toBool(); });
        }

        // The row at the top of a list's view.
        int topRow(const QString &list) const
        {
            auto *view = w.find<QQuickItem>(list);
            if (!view)
                return -2;
            int row = -2;
            QMetaObject::invokeMethod(
                view, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, view->width() / 2),
                Q_ARG(qreal, view->property("contentY").toReal() + view->property("topMargin").toReal()));
            return row;
        }
        // A list dragged up by the pointer, as a user scrolls it (a hundred
        // pixels a step).
        void dragUp(const QString &list, int steps) const
        {
            auto *view = w.find<QQuickItem>(list);
            if (!view)
                return;
            QPoint at = view->mapToScene(QPointF(view->width() / 2, view->height() - 20)).toPoint();
            QTest::mousePress(w.window, Qt::LeftButton, Qt::NoModifier, at);
            for (int i = 0; i < steps * 10; ++i) {
                at.ry() -= 10;
                QTest::mouseMove(w.window, at, 16);
            }
            QTest::mouseRelease(w.window, Qt::LeftButton, Qt::NoModifier, at, 16);
        }
        BibleTextController *controller() const
        {
            const auto *screen = w.find<QObject>(QStringLiteral("bibleTextScreen"));
            return screen ? screen->property("controller").value<BibleTextController *>() : nullptr;
        }
        // The window grown to the television size, then back: the layout is
        // built anew twice.
        bool switchLayoutAndBack() const
        {
            w.window->resize(1280, 800);
            if (!QTest::qWaitFor([this] {
                    return w.find(QStringLiteral("tvLayout")) && !w.find(QStringLiteral("bibleTextScreen"));
                }))
                return false;
            w.window->resize(420, 820);
            return QTest::qWaitFor([this] { return w.shows(QStringLiteral("bibleTextScreen")); });
        }

        test::AppFixture app;
        test::ComponentWindow w;
        bool started = false;
        bool shown = false;
    };

private slots:

    // Tab goes round the screen's own controls, never on to the window
    // hidden under it, where Space and Esc would no longer be the screen's.
    void tabKeepsToTheScreen_data()
    {
        QTest::addColumn<bool>("search");
        QTest::addColumn<QStringList>("round");
        const QStringList mini{QStringLiteral("miniPrevious"), QStringLiteral("miniPlayPause"),
                               QStringLiteral("miniNext")};
        QTest::newRow("the title shown") << false
                                         << QStringList{QStringLiteral("pickerButton"), QStringLiteral("followToggle"),
                                                        QStringLiteral("textSearchButton"),
                                                        QStringLiteral("projectionButton"),
                                                        QStringLiteral("closeTextButton")}
                                                + mini;
        // From the field, which has the keys as the search opens.
        QTest::newRow("the search open")
            << true
            << QStringList{QStringLiteral("closeSearchButton"), QStringLiteral("closeTextButton")} + mini
                   + QStringList{QStringLiteral("pickerButton"), QStringLiteral("textSearchField")};
    }
    void tabKeepsToTheScreen()
    {
        QFETCH(bool, search);
        QFETCH(QStringList, round);
        Window win;
        QVERIFY(win.ready());
        QVERIFY(win.openText());
        QTRY_COMPARE(win.w.value(QStringLiteral("verseList"), "count").toInt(), 31);
        if (search) {
            win.w.key(Qt::Key_F, Qt::ControlModifier);
            QTRY_VERIFY(win.w.value(QStringLiteral("textSearchField"), "activeFocus").toBool());
        }
        const auto focused = [&win] {
            QQuickItem *item = win.w.window->activeFocusItem();
            return item ? item->objectName() : QString();
        };
        const auto focusInScreen = [&win] {
            const QQuickItem *screen = win.w.find(QStringLiteral("bibleTextScreen"));
            for (const QQuickItem *i = win.w.window->activeFocusItem(); i; i = i->parentItem()) {
                if (i == screen)
                    return true;
            }
            return false;
        };
        QStringList visited;
        for (int i = 0; i < 2 * round.size(); ++i) {
            win.w.key(Qt::Key_Tab);
            QVERIFY2(focusInScreen(), qPrintable(focused()));
            visited.append(focused());
        }
        QCOMPARE(visited, round + round);
        // And back the other way, round the first control to the last.
        visited.clear();
        for (int i = 0; i < round.size(); ++i) {
            win.w.key(Qt::Key_Backtab);
            visited.prepend(focused());
        }
        QCOMPARE(visited, QStringList{round.last()} + round.first(round.size() - 1));

        // Enter presses the control the keys are on; Esc still closes.
        for (int i = 0; i < round.size() && focused() != QLatin1String("miniPlayPause"); ++i)
            win.w.key(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("miniPlayPause"));
        QVERIFY(win.app.mainEngine->playing());
        win.w.key(Qt::Key_Return);
        QTRY_VERIFY(!win.app.mainEngine->playing());
        win.w.key(Qt::Key_Escape);
        if (search) {
            QTRY_VERIFY(!win.w.shows(QStringLiteral("textSearchField")));
            win.w.key(Qt::Key_Escape);
        }
        QTRY_VERIFY(!win.app.view().showText());
    }

    // The verse sheet speaks of a verse of the chapter it was opened on:
    // when the next chapter starts by itself, it goes, rather than copy or
    // play the verse of the same place in the new chapter.
    void theVerseSheetGoesWithItsChapter()
    {
        Window win;
        QVERIFY(win.ready());
        QVERIFY(win.openText());
        win.app.mainEngine->reportDuration(310000);
        QTRY_VERIFY(win.w.shows(QStringLiteral("verseText_2")));
        QVERIFY(win.w.click(QStringLiteral("verseText_2")));
        QTRY_VERIFY(win.w.value(QStringLiteral("verseSheet"), "opened").toBool());
        QVERIFY(win.w.text(QStringLiteral("verseSheetText")).contains(QStringLiteral("Let there be light")));

        win.app.mainEngine->finish();
        QTRY_COMPARE(win.shownId(), Window::id(1));
        QTRY_VERIFY(!win.w.value(QStringLiteral("verseSheet"), "visible").toBool());
        // The keys are the screen's again.
        win.w.key(Qt::Key_Escape);
        QTRY_VERIFY(!win.app.view().showText());
    }

    void theTextTileOpensTheFollowedChapter()
    {
        Window win;
        QVERIFY(win.ready());
        QVERIFY(!win.w.find(QStringLiteral("bibleTextScreen")));
        QVERIFY(win.openText());
        QVERIFY(win.app.view().showText());
        QCOMPARE(win.w.text(QStringLiteral("textTitle")), QStringLiteral("Битие 1"));
        QTRY_COMPARE(win.w.value(QStringLiteral("verseList"), "count").toInt(), 31);

        // The player's reports move the marker: verse 8 starts at 70 s.
        win.app.mainEngine->reportDuration(310000);
        win.app.mainEngine->reportPosition(75000);
        QTRY_VERIFY(win.current(7));
        QCOMPARE(win.w.text(QStringLiteral("miniPosition")), QStringLiteral("01:15"));
        QCOMPARE(win.w.text(QStringLiteral("miniDuration")), QStringLiteral("05:10"));

        QVERIFY(win.w.click(QStringLiteral("closeTextButton")));
        QVERIFY(!win.app.view().showText());
        QTRY_VERIFY(!win.w.find(QStringLiteral("bibleTextScreen")));
    }

    // The screen's code is read while the window idles, without building
    // the screen; the screen then opens from it.
    void theScreenIsReadBeforeItIsAskedFor()
    {
        Window win;
        QVERIFY(win.ready());
        QTRY_VERIFY_WITH_TIMEOUT(win.prepared() && win.prepared()->isReady(), 5000);
        QVERIFY(!win.w.find(QStringLiteral("bibleTextScreen")));
        QVERIFY(win.openText());
        QTRY_COMPARE(win.w.value(QStringLiteral("verseList"), "count").toInt(), 31);
    }

    void theScreenStaysOpenAsTheChapterChanges_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the next chapter starts by itself") << "end";
        QTest::newRow("the mini player's next") << "next";
        QTest::newRow("a pick in the picker") << "picker";
    }
    void theScreenStaysOpenAsTheChapterChanges()
    {
        QFETCH(QString, how);
        Window win;
        QVERIFY(win.ready());
        QVERIFY(win.openText());
        // A chapter query and following, which the change keeps.
        QVERIFY(win.w.click(QStringLiteral("textSearchButton")));
        win.w.typeText(QStringLiteral("eden"));
        QTRY_VERIFY(win.w.shows(QStringLiteral("chapterSummary")));

        if (how == QLatin1String("end")) {
            win.app.mainEngine->reportDuration(60000);
            win.app.mainEngine->finish();
        } else if (how == QLatin1String("next")) {
            QVERIFY(win.w.click(QStringLiteral("miniNext")));
        } else {
            QVERIFY(win.w.click(QStringLiteral("pickerButton")));
            QTRY_VERIFY(win.w.value(QStringLiteral("chapterPickerSheet"), "opened").toBool());
            QVERIFY(win.w.click(QStringLiteral("pickerBook_0")));
            QTRY_VERIFY(win.w.shows(QStringLiteral("pickerChapter_1")));
            QVERIFY(win.w.click(QStringLiteral("pickerChapter_1")));
        }
        QTRY_COMPARE(win.app.handler().currentItemId(), Window::id(1));
        QCOMPARE(win.app.playback().source(), PlaybackSource::bible);
        QTRY_COMPARE(win.w.value(QStringLiteral("bibleTextScreen"), "chapter").value<BibleChapter>().id(),
                     Window::id(1));
        QVERIFY(win.w.shows(QStringLiteral("bibleTextScreen")));
        QVERIFY(win.app.view().showText());
        // Genesis 2, filtered by the query still in the field.
        QTRY_COMPARE(win.w.text(QStringLiteral("chapterSummary")), QStringLiteral("3 стиха съдържат \"eden\""));
        QCOMPARE(win.w.value(QStringLiteral("textSearchField"), "text").toString(), QStringLiteral("eden"));
        QVERIFY(win.w.value(QStringLiteral("bibleTextScreen"), "follow").toBool());
    }

    void playingFromAVerse()
    {
        Window win;
        QVERIFY(win.ready());
        QVERIFY(win.openText());
        win.app.mainEngine->reportDuration(310000);
        QTRY_VERIFY(win.w.shows(QStringLiteral("verseText_2")));
        const int plays = win.app.mainEngine->plays;
        QVERIFY(win.w.click(QStringLiteral("verseText_2")));
        QTRY_VERIFY(win.w.value(QStringLiteral("verseSheet"), "opened").toBool());
        QCOMPARE(win.w.text(QStringLiteral("playFromHereSubtitle")), QStringLiteral("00:20"));
        QVERIFY(win.w.click(QStringLiteral("playFromHere")));
        QTRY_VERIFY(!win.app.mainEngine->seeks.isEmpty());
        QCOMPARE(win.app.mainEngine->seeks.last(), qint64(20000));
        QTRY_VERIFY(win.app.mainEngine->plays > plays);
    }

    void theMiniPlayerDrivesThePlayer()
    {
        Window win;
        QVERIFY(win.ready());
        QVERIFY(win.openText());
        win.app.mainEngine->reportDuration(200000);
        QVERIFY(win.app.mainEngine->playing());
        QCOMPARE(win.w.text(QStringLiteral("miniPlayPauseIcon")), QStringLiteral("pause"));
        QVERIFY(win.w.click(QStringLiteral("miniPlayPause")));
        QTRY_VERIFY(!win.app.mainEngine->playing());
        QTRY_COMPARE(win.w.text(QStringLiteral("miniPlayPauseIcon")), QStringLiteral("play_arrow"));
        // Space does the same where no field has the keys, once: the
        // window's own Space does not toggle it back.
        const int plays = win.app.mainEngine->plays;
        const int pauses = win.app.mainEngine->pauses;
        win.w.key(Qt::Key_Space);
        QTRY_VERIFY(win.app.mainEngine->playing());
        QTRY_COMPARE(win.w.text(QStringLiteral("miniPlayPauseIcon")), QStringLiteral("pause"));
        QCOMPARE(win.app.mainEngine->plays, plays + 1);
        QCOMPARE(win.app.mainEngine->pauses, pauses);
        QCOMPARE(win.app.playback().isPlaying(), true);

        QVERIFY(win.w.click(QStringLiteral("miniSlider"),
                            QPointF(win.w.find(QStringLiteral("miniSlider"))->width() * 0.25, 12)));
        QTRY_VERIFY(!win.app.mainEngine->seeks.isEmpty());
        QVERIFY(win.app.mainEngine->seeks.last() > 20000 && win.app.mainEngine->seeks.last() < 80000);
    }

    // A slow link: the user opens the text while Genesis 1 plays, picks
    // Genesis 2, and picks Genesis 3 before Genesis 2 has opened.
    void aSecondPickWhileTheFirstStillLoads()
    {
        Window win;
        QVERIFY(win.ready());
        win.app.mainEngine->reportDuration(310000);
        win.app.mainEngine->reportPosition(75000);
        QVERIFY(win.openText());
        QTRY_COMPARE(win.marked(), 7);

        win.app.mainEngine->holdOpens = true;
        QVERIFY(win.pick(1));
        QTRY_COMPARE(win.shownId(), Window::id(1));
        QTRY_COMPARE(win.w.value(QStringLiteral("verseList"), "count").toInt(), 25);
        // Still Genesis 1's position in the player: the window shows Genesis
        // 2 at its start, of no length. Without timings of its own and its
        // length not known, no verse of it is marked (not Genesis 1's place
        // in it).
        QCOMPARE(win.marked(), -1);
        QCOMPARE(win.w.text(QStringLiteral("miniPosition")), QStringLiteral("00:00"));
        QCOMPARE(win.w.text(QStringLiteral("miniDuration")), QStringLiteral("00:00"));

        QVERIFY(win.pick(2));
        QTRY_COMPARE(win.shownId(), Window::id(2));
        QTRY_COMPARE(win.w.text(QStringLiteral("textTitle")), QStringLiteral("Битие 3"));
        QTRY_COMPARE(win.w.value(QStringLiteral("verseList"), "count").toInt(), 24);
        // Timed: its start marks its first verse at once.
        QTRY_COMPARE(win.marked(), 0);

        // The link answers: Genesis 3 opens, Genesis 2's open is replaced.
        win.app.mainEngine->holdOpens = false;
        win.app.mainEngine->release();
        QTRY_VERIFY(win.app.mainEngine->current().endsWith(QStringLiteral("tone_1s.mp3")));
        QTRY_VERIFY(win.app.mainEngine->playing());
        QCOMPARE(win.app.handler().currentItemId(), Window::id(2));
        QVERIFY(win.app.playback().currentChapter());
        QCOMPARE(win.app.playback().currentChapter()->id(), Window::id(2));
        QTRY_COMPARE(win.marked(), 0);

        // Its verses follow the player: verse 9 starts at 40 s.
        win.app.mainEngine->reportDuration(130000);
        win.app.mainEngine->reportPosition(42000);
        QTRY_COMPARE(win.marked(), 8);
        QTRY_VERIFY(win.current(8));
        QCOMPARE(win.w.text(QStringLiteral("miniPosition")), QStringLiteral("00:42"));
        QCOMPARE(win.w.text(QStringLiteral("miniDuration")), QStringLiteral("02:10"));
        win.app.mainEngine->reportPosition(121000);
        QTRY_COMPARE(win.marked(), 23);
        QCOMPARE(win.shownId(), Window::id(2));
        QVERIFY(win.w.shows(QStringLiteral("bibleTextScreen")));
    }

    // A hit of the whole-Bible search plays its chapter; the screen stays in
    // whole-Bible mode over it.
    void aWholeBibleHitPlaysItsChapter()
    {
        Window win;
        QVERIFY(win.ready());
        QVERIFY(win.openText());
        QVERIFY(win.w.click(QStringLiteral("textSearchButton")));
        win.w.typeText(QStringLiteral("eden"));
        QVERIFY(win.w.click(QStringLiteral("modeChip")));
        QTRY_VERIFY_WITH_TIMEOUT(win.w.shows(QStringLiteral("globalSummary")), 30000);
        QString hit;
        for (int i = 0; i < 8 && hit.isEmpty(); ++i) {
            const QString name = QStringLiteral("globalResult_%1").arg(i);
            if (win.w.value(name, "reference").toString().startsWith(QStringLiteral("Битие 3:")))
                hit = name;
        }
        QVERIFY(!hit.isEmpty());
        QVERIFY(win.w.click(hit));
        QTRY_COMPARE(win.app.handler().currentItemId(), Window::id(2));
        QTRY_COMPARE(win.shownId(), Window::id(2));
        QCOMPARE(win.app.playback().source(), PlaybackSource::bible);
        QVERIFY(win.app.view().showText());
        QCOMPARE(win.w.text(QStringLiteral("modeChip")), QStringLiteral("Библия"));
        QVERIFY(win.w.shows(QStringLiteral("globalSummary")));
        QCOMPARE(win.w.value(QStringLiteral("textSearchField"), "text").toString(), QStringLiteral("eden"));
        // Back in the chapter, its own verses with Eden.
        QVERIFY(win.w.click(QStringLiteral("modeChip")));
        QTRY_COMPARE(win.w.text(QStringLiteral("chapterSummary")), QStringLiteral("2 стиха съдържат \"eden\""));
    }

    // Over the text, Ctrl+F searches the chapter, not the library.
    void ctrlFSearchesTheText()
    {
        Window win;
        QVERIFY(win.ready());
        QVERIFY(win.openText());
        win.w.key(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(win.w.shows(QStringLiteral("textSearchField")));
        QVERIFY(!win.app.view().searchActive());
        win.w.typeText(QStringLiteral("light"));
        QTRY_VERIFY(win.w.shows(QStringLiteral("chapterSummary")));
        // Esc closes the search, then the screen.
        win.w.key(Qt::Key_Escape);
        QTRY_VERIFY(!win.w.shows(QStringLiteral("textSearchField")));
        QVERIFY(win.w.shows(QStringLiteral("bibleTextScreen")));
        win.w.key(Qt::Key_Escape);
        QTRY_VERIFY(!win.app.view().showText());
        QTRY_VERIFY(!win.w.find(QStringLiteral("bibleTextScreen")));
        // Closed, Ctrl+F is the window's again.
        win.w.key(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(win.app.view().searchActive());
    }

    // The window grown to the television size and back builds its layout
    // anew: the text screen comes back with its search, its hits (not
    // searched again), following and the places its lists were scrolled to.
    void theSearchOutlivesTheLayoutSwitch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("wholeBible");
        QTest::addColumn<bool>("follow");
        QTest::addColumn<int>("resultRow"); // drag steps up the hits; -1 none
        QTest::newRow("a chapter query") << QStringLiteral("light") << false << true << -1;
        QTest::newRow("the whole Bible") << QStringLiteral("eden") << true << true << -1;
        QTest::newRow("the hits scrolled") << QStringLiteral("the") << true << true << 4;
        QTest::newRow("following off") << QString() << false << false << -1;
        QTest::newRow("a chapter query, following off") << QStringLiteral("the") << false << false << -1;
    }
    void theSearchOutlivesTheLayoutSwitch()
    {
        QFETCH(QString, query);
        QFETCH(bool, wholeBible);
        QFETCH(bool, follow);
        QFETCH(int, resultRow);
        Window win;
        QVERIFY(win.ready());
        QVERIFY(win.openText());
        QTRY_COMPARE(win.w.value(QStringLiteral("verseList"), "count").toInt(), 31);
        if (!follow)
            QVERIFY(win.w.click(QStringLiteral("followToggle")));
        if (!query.isEmpty()) {
            QVERIFY(win.w.click(QStringLiteral("textSearchButton")));
            QTRY_VERIFY(win.w.value(QStringLiteral("textSearchField"), "activeFocus").toBool());
            win.w.typeText(query);
            QTRY_COMPARE(win.controller()->query(), query);
        }
        if (wholeBible) {
            QVERIFY(win.w.click(QStringLiteral("modeChip")));
            QTRY_VERIFY_WITH_TIMEOUT(win.w.shows(QStringLiteral("globalSummary")), 30000);
        }
        // The hits scrolled down by a drag (the table gives how far).
        if (resultRow >= 0) {
            win.dragUp(QStringLiteral("globalResults"), resultRow);
            QTRY_VERIFY(win.topRow(QStringLiteral("globalResults")) > 0);
            QTRY_VERIFY(!win.w.value(QStringLiteral("globalResults"), "moving").toBool());
            resultRow = win.topRow(QStringLiteral("globalResults"));
        }
        const int rows = win.w.value(QStringLiteral("verseList"), "count").toInt();
        const int hits = win.controller()->search()->results()->count();
        QVERIFY(!wholeBible || hits > resultRow);
        const QString summary = win.w.text(wholeBible ? QStringLiteral("globalSummary")
                                                      : QStringLiteral("chapterSummary"));

        QVERIFY(win.switchLayoutAndBack());
        BibleTextController *text = win.controller();
        QVERIFY(text);
        QCOMPARE(win.shownId(), Window::id(0));
        QCOMPARE(text->query(), query);
        QCOMPARE(text->wholeBible(), wholeBible);
        QCOMPARE(win.w.shows(QStringLiteral("textSearchField")), !query.isEmpty());
        QCOMPARE(win.w.value(QStringLiteral("bibleTextScreen"), "follow").toBool(), follow);
        if (!query.isEmpty()) {
            QCOMPARE(win.w.text(QStringLiteral("textSearchField")), query);
            QTRY_VERIFY(win.w.value(QStringLiteral("textSearchField"), "activeFocus").toBool());
            QTRY_COMPARE(win.w.text(wholeBible ? QStringLiteral("globalSummary") : QStringLiteral("chapterSummary")),
                         summary);
        }
        // The chapter's verses under its query (hidden behind the hits in
        // whole-Bible mode).
        if (!wholeBible)
            QTRY_COMPARE(win.w.value(QStringLiteral("verseList"), "count").toInt(), rows);
        if (wholeBible) {
            QTRY_VERIFY(win.w.shows(QStringLiteral("globalSummary")));
            QCOMPARE(text->search()->results()->count(), hits);
            // Shown as they were: the new screen searched nothing.
            QCOMPARE(text->search()->started(), 0);
        }
        if (resultRow >= 0)
            QTRY_COMPARE(win.topRow(QStringLiteral("globalResults")), resultRow);
    }

    // Only a rebuilt layout takes the search up: a text closed meanwhile, in
    // whatever way, opens afresh.
    void aTextClosedMeanwhileOpensAfresh_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("another page") << QStringLiteral("page");
        QTest::newRow("the text switched off") << QStringLiteral("off");
        QTest::newRow("closed after the switch") << QStringLiteral("after");
    }
    void aTextClosedMeanwhileOpensAfresh()
    {
        QFETCH(QString, how);
        Window win;
        QVERIFY(win.ready());
        QVERIFY(win.openText());
        QVERIFY(win.w.click(QStringLiteral("textSearchButton")));
        QTRY_VERIFY(win.w.value(QStringLiteral("textSearchField"), "activeFocus").toBool());
        win.w.typeText(QStringLiteral("light"));
        QTRY_VERIFY(win.w.shows(QStringLiteral("chapterSummary")));
        win.w.window->resize(1280, 800);
        QTRY_VERIFY(win.w.find(QStringLiteral("tvLayout")));
        if (how == QLatin1String("page")) {
            win.app.view().setTabIndex(1);
            win.app.view().setTabIndex(0);
        } else if (how == QLatin1String("off")) {
            win.app.view().setShowText(false);
        }
        win.w.window->resize(420, 820);
        QTRY_VERIFY(win.w.shows(QStringLiteral("pageArea")));
        if (how == QLatin1String("after")) {
            QTRY_VERIFY(win.w.shows(QStringLiteral("bibleTextScreen")));
            QVERIFY(win.w.shows(QStringLiteral("textSearchField")));
            win.w.key(Qt::Key_Escape);
            win.w.key(Qt::Key_Escape);
            QTRY_VERIFY(!win.app.view().showText());
        }
        QTRY_VERIFY(!win.w.find(QStringLiteral("bibleTextScreen")));
        QVERIFY(win.openText());
        QVERIFY(!win.w.shows(QStringLiteral("textSearchField")));
        QCOMPARE(win.controller()->query(), QString());
        QVERIFY(win.w.shows(QStringLiteral("textTitle")));
    }

    void projectionFromTheText()
    {
        Window win;
        QVERIFY(win.ready());
        QVERIFY(win.openText());
        QVERIFY(win.w.click(QStringLiteral("projectionButton")));
        QTRY_VERIFY(win.w.shows(QStringLiteral("projectionPage")));
        win.w.key(Qt::Key_Escape);
        QTRY_VERIFY(!win.w.find(QStringLiteral("projectionPage")));
        QTRY_VERIFY(win.w.shows(QStringLiteral("bibleTextScreen")));
        // Back on the text, its keys are the screen's again.
        win.w.key(Qt::Key_Escape);
        QTRY_VERIFY(!win.app.view().showText());
    }
};

QTEST_MAIN(TestWindowBibleText)
#include "test_window_bible_text.moc"
