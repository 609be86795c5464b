// The main window's keys, pressed on the real window (Main.qml offscreen)
// over the real window state on test engines: play and pause, seeking ten
// seconds, the previous and next item, the search and a favourite; the
// search field keeps Space and the arrows while it has the focus; the help
// dialog lists the keys.

#include "database/player_db.h"
#include "features/projection/projection_controller.h"
#include "fixture_window.h"
#include "item_tree.h"
#include "services/lyrics_service.h"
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
        // The keyboard's media keys, when the desktop hands them to the window.
        QTest::newRow("Media Play/Pause pauses") << int(Qt::Key_MediaTogglePlayPause) << 0 << QStringLiteral("paused");
        QTest::newRow("Media Pause pauses") << int(Qt::Key_MediaPause) << 0 << QStringLiteral("paused");
        QTest::newRow("Media Next: next") << int(Qt::Key_MediaNext) << 0 << QStringLiteral("item 2");
        QTest::newRow("Media Previous: previous") << int(Qt::Key_MediaPrevious) << 0 << QStringLiteral("item 0");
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

    // Over the projection page (the remote control of a second display, or
    // the window out of full-screen) the arrows step the verses or the
    // stanzas, as its presenter keys do; they do not seek ten seconds.
    void theProjectionKeepsItsArrows_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("effect");
        const int bible = int(PlaybackSource::bible);
        const int worship = int(PlaybackSource::worship);
        QTest::newRow("Right: the next stanza") << worship << int(Qt::Key_Right) << QStringLiteral("stanza Втори");
        QTest::newRow("Right: the next verse") << bible << int(Qt::Key_Right) << QStringLiteral("seek 30000");
        QTest::newRow("Left: the verse before") << bible << int(Qt::Key_Left) << QStringLiteral("seek 10000");
    }

    void theProjectionKeepsItsArrows()
    {
        QFETCH(int, source);
        QFETCH(int, key);
        QFETCH(QString, effect);
        FixtureWindow w(localChapters(3), localSongs(2));
        QVERIFY(w.open());
        LyricsService().save(localSong(0).id(), QStringLiteral("Първи\n\nВтори\n\nТрети"));
        wait(w.app.playback().selectChapter(0, PlaybackSource(source)));
        QTRY_VERIFY(w.app.playback().isPlaying());
        TestEngine &engine = *w.app.mainEngine;
        QMetaObject::invokeMethod(w.window, "openProjection");
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = w.window->findChild<QQuickItem *>(QStringLiteral("projectionPage"))) != nullptr);
        auto *projection = qvariant_cast<ProjectionController *>(page->property("controller"));
        QVERIFY(projection);
        // With one screen the projection fills it; F11 brings the window
        // back to its own size, where the window's keys are on.
        QTRY_COMPARE(w.window->visibility(), QWindow::FullScreen);
        w.press(Qt::Key_F11);
        QTRY_VERIFY(w.window->visibility() != QWindow::FullScreen);
        QTRY_VERIFY(!w.window->property("isTV").toBool());
        if (source == int(PlaybackSource::bible)) {
            // Genesis 1 is timed verse by verse: verse 3 from 20 s, verse 4 from 30 s.
            engine.reportDuration(310000);
            engine.reportPosition(25000);
            QTRY_COMPARE(projection->reference(), QStringLiteral("Битие 1:3"));
        } else {
            QTRY_COMPARE(projection->stanzaText(), QStringLiteral("Първи"));
        }
        const qsizetype seeks = engine.seeks.size();

        w.press(key);
        if (effect.startsWith(QLatin1String("stanza "))) {
            QTRY_COMPARE(projection->stanzaText(), effect.mid(7));
            QCOMPARE(engine.seeks.size(), seeks);
        } else {
            QTRY_COMPARE(engine.seeks.size(), seeks + 1);
            QCOMPARE(engine.seeks.last(), effect.mid(5).toLongLong());
        }
    }

    // A media key is meant for the player wherever the focus is: in a text
    // field that keeps Space, in an open dialog.
    void mediaKeysReachThePlayerWhereverTheFocusIs_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("the search field") << QStringLiteral("search");
        QTest::newRow("an open dialog") << QStringLiteral("dialog");
    }

    void mediaKeysReachThePlayerWhereverTheFocusIs()
    {
        QFETCH(QString, focus);
        Window w;
        QVERIFY(w.open());
        if (focus == QLatin1String("search")) {
            w.press(Qt::Key_F, Qt::ControlModifier);
            QTRY_VERIFY(w.window->activeFocusItem() && w.window->activeFocusItem()->inherits("QQuickTextInput"));
        } else {
            QMetaObject::invokeMethod(w.window, "openSpeedDialog");
            QObject *loader = w.window->findChild<QObject *>(QStringLiteral("speedDialogLoader"));
            QVERIFY(loader);
            QTRY_VERIFY(loader->property("item").value<QObject *>()
                        && loader->property("item").value<QObject *>()->property("opened").toBool());
        }
        w.press(Qt::Key_MediaTogglePlayPause);
        QTRY_VERIFY(!w.app.playback().isPlaying());
        w.press(Qt::Key_MediaPlay);
        QTRY_VERIFY(w.app.playback().isPlaying());
        w.press(Qt::Key_MediaNext);
        QTRY_COMPARE(w.app.playback().currentIndex(), 2);
    }

    // Typing a song's lyrics: Space, the arrows and Ctrl with the arrows
    // type and move in the text; the song plays on where it was.
    void theLyricsFieldKeepsItsKeys()
    {
        FixtureWindow w(localChapters(3), localSongs(3));
        QVERIFY(w.open());
        LyricsService().save(localSong(1).id(), QStringLiteral("Свят"));
        wait(w.app.playback().selectChapter(1, PlaybackSource::worship));
        QTRY_VERIFY(w.app.playback().isPlaying());
        // The introduction of a first start would take the clicks.
        w.app.view().finishTutorial();
        w.app.view().setShowText(true);
        QQuickItem *root = w.window->contentItem()->parentItem() ? w.window->contentItem()->parentItem()
                                                                 : w.window->contentItem();
        const auto shown = [root](const char *name) {
            QQuickItem *item = detail::findInTree(root, QString::fromLatin1(name));
            return item && item->isVisible() ? item : nullptr;
        };
        const auto click = [&w, shown](const char *name) {
            QQuickItem *item = shown(name);
            if (!item)
                return false;
            QTest::mouseClick(
                w.window, Qt::LeftButton, Qt::NoModifier,
                item->mapToScene(QPointF(std::min(40.0, item->width() / 2), item->height() / 2)).toPoint());
            return true;
        };
        QTRY_VERIFY(shown("lyricsEdit"));
        QVERIFY(click("lyricsEdit"));
        QTRY_VERIFY(shown("lyricsField"));
        QVERIFY(click("lyricsField"));
        QTRY_VERIFY(w.window->activeFocusItem() && w.window->activeFocusItem()->inherits("QQuickTextEdit"));
        const qsizetype seeks = w.app.mainEngine->seeks.size();
        const int plays = w.app.mainEngine->plays;
        const int pauses = w.app.mainEngine->pauses;
        QTest::keyClick(w.window, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(w.window, Qt::Key_Space);
        QTest::keyClick(w.window, Qt::Key_Left, Qt::ControlModifier);
        QTest::keyClick(w.window, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(w.window, Qt::Key_Left);
        QTest::keyClick(w.window, Qt::Key_Right);
        QTest::keyClick(w.window, 'a');
        QQuickItem *field = detail::findInTree(root, QStringLiteral("lyricsField"));
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("Свят a"));
        QCOMPARE(w.app.playback().currentIndex(), 1);
        QCOMPARE(w.app.handler().currentItemId(), localSong(1).id());
        QVERIFY(w.app.playback().isPlaying());
        QCOMPARE(w.app.mainEngine->seeks.size(), seeks);
        QCOMPARE(w.app.mainEngine->plays, plays);
        QCOMPARE(w.app.mainEngine->pauses, pauses);
    }

    // A button the user moved the keys to with Tab takes Space as its own
    // press (it is what Tab and Space are for); one that took the focus from
    // a mouse click leaves Space to the player.
    void spaceOnAFocusedButton_data()
    {
        QTest::addColumn<bool>("tab");
        QTest::newRow("reached with Tab: pressed") << true;
        QTest::newRow("clicked with the mouse: the player pauses") << false;
    }

    void spaceOnAFocusedButton()
    {
        QFETCH(bool, tab);
        Window w;
        QVERIFY(w.open());
        w.app.view().finishTutorial();
        QQuickItem *button = nullptr;
        if (tab) {
            for (int i = 0; i < 60 && !button; ++i) {
                w.press(Qt::Key_Tab);
                QQuickItem *focused = w.window->activeFocusItem();
                if (focused && focused->inherits("QQuickAbstractButton"))
                    button = focused;
            }
        } else {
            QQuickItem *root = w.window->contentItem()->parentItem() ? w.window->contentItem()->parentItem()
                                                                     : w.window->contentItem();
            button = detail::findInTree(root, QStringLiteral("forward10Button"));
            QVERIFY(button && button->isVisible());
            QTest::mouseClick(w.window, Qt::LeftButton, Qt::NoModifier,
                              button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
            QTRY_VERIFY(button->hasActiveFocus());
        }
        QVERIFY(button);
        QSignalSpy pressed(button, SIGNAL(clicked()));
        const int pauses = w.app.mainEngine->pauses;
        QTest::keyClick(w.window, Qt::Key_Space);
        if (tab) {
            QTRY_COMPARE(pressed.count(), 1);
            QCOMPARE(w.app.mainEngine->pauses, pauses);
        } else {
            QTRY_VERIFY(!w.app.playback().isPlaying());
            QCOMPARE(pressed.count(), 0);
        }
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
