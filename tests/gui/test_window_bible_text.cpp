// The Bible text screen in the real window, over a real window state whose
// main player the test drives: opened from the "Текст" tile, following the
// player's position, choosing chapters, playing from a verse, and staying
// open while the chapter changes.

#include "../app/app_fixture.h"
#include "component_window.h"
#include "verse_timings_fixture.h"

#include "state/playback_controller.h"
#include "state/window_state.h"

using namespace lumora;

namespace {

// Genesis 1 timed verse by verse, ten seconds each; Genesis 2 and 3 have no
// timings.
void timeGenesisOne()
{
    QList<QPair<int, double>> starts;
    for (int verse = 1; verse <= 31; ++verse)
        starts.append({verse, (verse - 1) * 10.0});
    QVERIFY(test::writeVerseTimings(QStringLiteral("GEN"), 1, starts));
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
            timeGenesisOne();
            started = app.start() && app.settle();
            app.view().finishTutorial();
            app.playback().select(0, Source::Bible);
            started = started && QTest::qWaitFor([this] { return app.handler().currentItemId() == id(0); })
                      && app.settle();
            w.engine = std::make_unique<QQmlApplicationEngine>();
            w.engine->setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(app.state.get())}});
            w.engine->load(QUrl(QStringLiteral("qrc:/Lumora/Main.qml")));
            if (!w.engine->rootObjects().isEmpty())
                w.window = qobject_cast<QQuickWindow *>(w.engine->rootObjects().first());
            shown = w.window && QTest::qWaitForWindowExposed(w.window);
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

        test::AppFixture app;
        test::ComponentWindow w;
        bool started = false;
        bool shown = false;
    };

private slots:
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
        QCOMPARE(win.w.text(QStringLiteral("miniPlayPauseIcon")), QStringLiteral("play_arrow"));
        QVERIFY(win.w.click(QStringLiteral("miniPlayPause")));
        QTRY_VERIFY(win.app.mainEngine->playing());
        QTRY_COMPARE(win.w.text(QStringLiteral("miniPlayPauseIcon")), QStringLiteral("pause"));
        // Space does the same where no field has the keys.
        win.w.key(Qt::Key_Space);
        QTRY_VERIFY(!win.app.mainEngine->playing());

        QVERIFY(win.w.click(QStringLiteral("miniSlider"), QPointF(
                    win.w.find(QStringLiteral("miniSlider"))->width() * 0.25, 12)));
        QTRY_VERIFY(!win.app.mainEngine->seeks.isEmpty());
        QVERIFY(win.app.mainEngine->seeks.last() > 20000 && win.app.mainEngine->seeks.last() < 80000);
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
    }
};

QTEST_MAIN(TestWindowBibleText)
#include "test_window_bible_text.moc"
