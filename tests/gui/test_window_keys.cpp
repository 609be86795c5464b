// The main window's keys, pressed on the real window (Main.qml offscreen)
// over the real window state on test engines: play and pause, seeking ten
// seconds, the previous and next item, the search and a favourite; the
// search field keeps Space and the arrows while it has the focus; the help
// dialog lists the keys.

#include "database/player_db.h"
#include "fixture_window.h"
#include "state/window_state.h"

#include <QGuiApplication>

using namespace lumora;
using namespace lumora::test;

namespace {

// The window as the program opens it, playing the second of three chapters.
struct Window : FixtureWindow
{
    Window()
        : FixtureWindow(localChapters(3))
    {
    }
};

} // namespace

class TestWindowKeys : public QObject
{
    Q_OBJECT

private slots:
    void keysDriveThePlayer_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("effect");
        QTest::newRow("Space pauses") << int(Qt::Key_Space) << 0 << QStringLiteral("paused");
        QTest::newRow("Right seeks 10 s on") << int(Qt::Key_Right) << 0 << QStringLiteral("seek 40000");
        QTest::newRow("Left seeks 10 s back") << int(Qt::Key_Left) << 0 << QStringLiteral("seek 20000");
        QTest::newRow("Ctrl+Right: next") << int(Qt::Key_Right) << int(Qt::ControlModifier) << QStringLiteral("item 2");
        QTest::newRow("Ctrl+Left: previous")
            << int(Qt::Key_Left) << int(Qt::ControlModifier) << QStringLiteral("item 0");
        QTest::newRow("Ctrl+F: search") << int(Qt::Key_F) << int(Qt::ControlModifier) << QStringLiteral("search");
        QTest::newRow("Ctrl+D: favourite") << int(Qt::Key_D) << int(Qt::ControlModifier) << QStringLiteral("favourite");
    }

    void keysDriveThePlayer()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, effect);
        Window w;
        QVERIFY(w.open());
        const qsizetype favorites = w.app.db().getFavorites().size();
        w.press(key, Qt::KeyboardModifiers(modifiers));
        PlaybackController &playback = w.app.playback();
        if (effect == QLatin1String("paused")) {
            QTRY_VERIFY(!playback.isPlaying());
            w.press(Qt::Key_Space);
            QTRY_VERIFY(playback.isPlaying());
        } else if (effect.startsWith(QLatin1String("seek "))) {
            QTRY_VERIFY(!w.app.mainEngine->seeks.isEmpty());
            QCOMPARE(w.app.mainEngine->seeks.last(), effect.mid(5).toLongLong());
        } else if (effect.startsWith(QLatin1String("item "))) {
            QTRY_COMPARE(playback.currentIndex(), effect.mid(5).toInt());
        } else if (effect == QLatin1String("search")) {
            QTRY_VERIFY(w.app.view().searchActive());
            QCOMPARE(w.app.view().tabIndex(), 1);
        } else if (effect == QLatin1String("favourite")) {
            QTRY_COMPARE(w.app.db().getFavorites().size(), favorites + 1);
        }
    }

    // Space pressed while the item to be played next is still opening (the
    // chapter that played has ended, or the user picked or skipped to
    // another): the last press wins, the item opens paused and the button
    // shows play; Space again plays that item.
    void spaceWhileTheNextItemOpens_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("the chapter ended") << QStringLiteral("end");
        QTest::newRow("a pick") << QStringLiteral("pick");
        QTest::newRow("Ctrl+Right") << QStringLiteral("next");
    }

    void spaceWhileTheNextItemOpens()
    {
        QFETCH(QString, step);
        Window w;
        QVERIFY(w.open());
        PlaybackController &playback = w.app.playback();
        TestEngine &engine = *w.app.mainEngine;
        engine.holdOpens = true;
        if (step == QLatin1String("end"))
            engine.finish();
        else if (step == QLatin1String("pick"))
            playback.select(2, Source::Bible);
        else
            w.press(Qt::Key_Right, Qt::ControlModifier);
        QTRY_COMPARE(engine.pendingOpens(), 1);
        QCOMPARE(w.app.handler().currentItemId(), localChapter(2).id());
        QVERIFY(playback.isPlaying());
        const int plays = engine.plays;

        w.press(Qt::Key_Space);
        QTRY_VERIFY(!playback.isPlaying());
        engine.holdOpens = false;
        engine.release();
        QTRY_VERIFY(w.app.handler().reportsItem(localChapter(2).id()));
        // Whatever was to follow the open has run.
        QTRY_VERIFY(!w.app.handler().isStartingPlayback());
        QTRY_VERIFY(!w.app.session().restoring());
        QCOMPARE(engine.current(), localChapter(2).audioUriStr());
        QCOMPARE(engine.plays, plays);
        QVERIFY(!engine.playing());
        QVERIFY(!playback.isPlaying());

        w.press(Qt::Key_Space);
        QTRY_VERIFY(engine.playing());
        QCOMPARE(engine.current(), localChapter(2).audioUriStr());
        QVERIFY(playback.isPlaying());
    }

    void theSearchFieldKeepsItsKeys()
    {
        Window w;
        QVERIFY(w.open());
        w.press(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(w.app.view().searchActive());
        QTRY_VERIFY(w.window->activeFocusItem() && w.window->activeFocusItem()->inherits("QQuickTextInput"));
        const int seeksBefore = int(w.app.mainEngine->seeks.size());
        for (const char c : {'a', ' ', 'b'})
            QTest::keyClick(w.window, c);
        w.press(Qt::Key_Left);
        QTRY_COMPARE(w.app.view().searchQuery(), QStringLiteral("a b"));
        QVERIFY(w.app.playback().isPlaying());
        QCOMPARE(int(w.app.mainEngine->seeks.size()), seeksBefore);
    }

    void helpListsTheKeys()
    {
        Window w;
        QVERIFY(w.open());
        QMetaObject::invokeMethod(w.window, "openHelpDialog");
        QObject *help = nullptr;
        QTRY_VERIFY((help = w.window->findChild<QObject *>(QStringLiteral("helpDialog"))) != nullptr);
        QStringList titles;
        for (const QVariant &row : help->property("rows").toList())
            titles << row.toMap().value(QStringLiteral("title")).toString()
                   << row.toMap().value(QStringLiteral("section")).toString();
        for (const char *key : {"Клавиши", "Интервал", "← / →", "Ctrl + ← / →", "Ctrl + F", "Ctrl + D"})
            QVERIFY2(titles.contains(QString::fromUtf8(key)), key);
    }
};

QTEST_MAIN(TestWindowKeys)
#include "test_window_keys.moc"
