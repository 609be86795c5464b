// The main window while an item the user asked for is still opening: the
// player screen and the text screen show that item's start and no length
// (not the frozen place of the item before); ten seconds on, the buttons
// and a drag of the slider do not move the item before; once the item is
// open, the screens show its own time. Real window (Main.qml offscreen)
// over the real window state on test engines.

#include "fixture_window.h"
#include "item_tree.h"
#include "player_format.h"
#include "state/player_clock.h"
#include "state/window_state.h"

using namespace lumora;
using namespace lumora::test;

namespace {

// Three chapters and a song, each its own file, so each has its own length.
ChapterList chapters()
{
    return {localChapter(0, QStringLiteral("Битие"), QStringLiteral("tone_1s.mp3")),
            localChapter(1, QStringLiteral("Битие"), QStringLiteral("tone_2s.mp3")),
            localChapter(2, QStringLiteral("Битие"), QStringLiteral("tone_3s.mp3"))};
}

struct Window : FixtureWindow
{
    Window()
        : FixtureWindow(chapters(), ChapterList{localSong(0, QStringLiteral("tone_5s.mp3"))})
    {
        app.mainEngine->durations.insert(fixture(QStringLiteral("tone_1s.mp3")), 95000);
        app.mainEngine->durations.insert(fixture(QStringLiteral("tone_3s.mp3")), 125000);
        app.mainEngine->durations.insert(fixture(QStringLiteral("tone_5s.mp3")), 65000);
    }

    QQuickItem *item(const QString &name) const
    {
        QQuickItem *root = window->contentItem()->parentItem() ? window->contentItem()->parentItem()
                                                               : window->contentItem();
        return detail::findInTree(root, name);
    }
    QString text(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("(none)");
    }
    void click(const QString &name) const
    {
        QQuickItem *button = item(name);
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    }
};

QString timeLine(qint64 positionMs, qint64 durationMs)
{
    return PlayerFormat::clock(positionMs) + QStringLiteral("  •  ") + PlayerFormat::clock(durationMs);
}

} // namespace

class TestWindowWaits : public QObject
{
    Q_OBJECT

private slots:
    // Chapter 2 plays at 00:30 of 01:00; the user asks for another item,
    // whose open is slow, and presses ten seconds on while it opens.
    void thePlayerScreenShowsTheItemOnItsWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("startMs");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<bool>("song");
        QTest::newRow("a pick") << "pick" << localChapter(2).id() << qint64(0) << qint64(125000) << false;
        QTest::newRow("next") << "next" << localChapter(2).id() << qint64(0) << qint64(125000) << false;
        QTest::newRow("previous") << "previous" << localChapter(0).id() << qint64(0) << qint64(95000) << false;
        QTest::newRow("a favourite at 00:05")
            << "favourite" << localChapter(2).id() << qint64(5000) << qint64(125000) << false;
        QTest::newRow("a song") << "song" << localSong(0).id() << qint64(0) << qint64(65000) << true;
    }

    void thePlayerScreenShowsTheItemOnItsWay()
    {
        QFETCH(QString, way);
        QFETCH(QString, id);
        QFETCH(qint64, startMs);
        QFETCH(qint64, durationMs);
        QFETCH(bool, song);
        Window w;
        QVERIFY(w.open());
        w.app.view().finishTutorial();
        TestEngine &engine = *w.app.mainEngine;
        QTRY_COMPARE(w.text(QStringLiteral("timeLine")), timeLine(30000, 60000));
        QQuickItem *ring = w.item(song ? QStringLiteral("worshipRing") : QStringLiteral("bibleRing"));
        QVERIFY(ring);

        engine.holdOpens = true;
        const qsizetype seeks = engine.seeks.size();
        PlaybackController &playback = w.app.playback();
        if (way == QLatin1String("pick"))
            playback.select(2, Source::Bible);
        else if (way == QLatin1String("next"))
            w.click(QStringLiteral("nextButton"));
        else if (way == QLatin1String("previous"))
            w.click(QStringLiteral("previousButton"));
        else if (way == QLatin1String("favourite"))
            playback.playFavorite(localChapter(2, QStringLiteral("Битие"), QStringLiteral("tone_3s.mp3")), 5.0);
        else
            playback.select(0, Source::Worship);
        QTRY_COMPARE(engine.pendingOpens(), 1);
        QCOMPARE(w.app.handler().currentItemId(), id);
        QTRY_COMPARE(w.text(QStringLiteral("timeLine")), timeLine(startMs, 0));
        QCOMPARE(ring->property("progress").toDouble(), 0.0);

        w.click(QStringLiteral("forward10Button"));
        QTRY_COMPARE(w.text(QStringLiteral("timeLine")), timeLine(startMs + 10000, 0));
        QCOMPARE(engine.seeks.size(), seeks);
        QCOMPARE(engine.position(), qint64(30000));

        engine.holdOpens = false;
        engine.release();
        QTRY_VERIFY(w.app.handler().reportsItem(id));
        QTRY_VERIFY(engine.playing());
        QTRY_COMPARE(w.text(QStringLiteral("timeLine")), timeLine(startMs + 10000, durationMs));
        QCOMPARE(engine.position(), startMs + 10000);
        QCOMPARE(ring->property("progress").toDouble(), double(startMs + 10000) / double(durationMs));
    }

    // The text screen is open over chapter 2 at 00:30 of 01:00 when the
    // next chapter, or a favourite of it at 00:05, is asked for and is slow
    // to open: its bar shows that chapter's start of no length, as the
    // player screen does, and a press on the slider moves nothing; once
    // open, the bar follows the new chapter.
    void theTextScreenShowsTheChapterOnItsWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<qint64>("startMs");
        QTest::newRow("next") << "next" << qint64(0);
        QTest::newRow("a favourite at 00:05") << "favourite" << qint64(5000);
    }

    void theTextScreenShowsTheChapterOnItsWay()
    {
        QFETCH(QString, way);
        QFETCH(qint64, startMs);
        Window w;
        QVERIFY(w.open());
        w.app.view().finishTutorial();
        TestEngine &engine = *w.app.mainEngine;
        w.app.view().setShowText(true);
        QTRY_VERIFY(w.item(QStringLiteral("miniSlider")) && w.item(QStringLiteral("miniSlider"))->isVisible());
        QTRY_COMPARE(w.text(QStringLiteral("miniDuration")), PlayerFormat::clock(60000));

        engine.holdOpens = true;
        const qsizetype seeks = engine.seeks.size();
        if (way == QLatin1String("favourite"))
            w.app.playback().playFavorite(localChapter(2, QStringLiteral("Битие"), QStringLiteral("tone_3s.mp3")),
                                          double(startMs) / 1000.0);
        else
            w.app.playback().skipNext();
        QTRY_COMPARE(engine.pendingOpens(), 1);
        QTRY_COMPARE(w.text(QStringLiteral("miniPosition")), PlayerFormat::clock(startMs));
        QCOMPARE(w.text(QStringLiteral("miniDuration")), PlayerFormat::clock(0));
        QCOMPARE(w.text(QStringLiteral("timeLine")), timeLine(startMs, 0));
        QQuickItem *slider = w.item(QStringLiteral("miniSlider"));
        QTest::mouseClick(w.window, Qt::LeftButton, Qt::NoModifier,
                          slider->mapToScene(QPointF(slider->width() * 0.75, slider->height() / 2)).toPoint());
        QCOMPARE(engine.seeks.size(), seeks);
        QCOMPARE(w.app.handler().newestLoadStartSeconds(), double(startMs) / 1000.0);

        engine.holdOpens = false;
        engine.release();
        QTRY_VERIFY(w.app.handler().reportsItem(localChapter(2).id()));
        QTRY_COMPARE(w.text(QStringLiteral("miniDuration")), PlayerFormat::clock(125000));
        QCOMPARE(w.text(QStringLiteral("miniPosition")), PlayerFormat::clock(startMs));
    }
};

QTEST_MAIN(TestWindowWaits)
#include "test_window_waits.moc"
