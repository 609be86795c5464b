// The television layout on the real window (Main.qml offscreen) over the
// real window state on test engines: the switch by size and by the host's
// answer, the sidebar's focus rules, the player's remote keys, the verse
// that follows the spoken position, and the fitting of a verse to its space.

#include "features/tv/directional_focus.h"
#include "features/tv/tv_player_controller.h"
#include "features/tv/verse_fitter.h"
#include "platform/device_type.h"
#include "state/notices.h"
#include "state/player_clock.h"
#include "state/window_state.h"
#include "tv_window.h"

#include <QGuiApplication>

using namespace lumora;
using namespace lumora::test;

namespace {

using Window = TvWindow;

} // namespace

class TestTvLayout : public QObject
{
    Q_OBJECT

private slots:
    void init() { DeviceInfo::reset(); }
    void cleanup() { DeviceInfo::reset(); }

    void layoutBySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("hostSaysTV");
        QTest::addColumn<bool>("tv");
        QTest::newRow("phone-sized window") << QSize(420, 700) << false << false;
        QTest::newRow("shorter side 719") << QSize(1280, 719) << false << false;
        QTest::newRow("shorter side 720") << QSize(1280, 720) << false << true;
        QTest::newRow("tall and narrow at 720") << QSize(720, 1000) << false << true;
        QTest::newRow("small window on a television host") << QSize(420, 700) << true << true;
    }
    void layoutBySize()
    {
        QFETCH(QSize, size);
        QFETCH(bool, hostSaysTV);
        QFETCH(bool, tv);
        if (hostSaysTV)
            DeviceInfo::init([] { return std::optional<bool>(true); });
        Window w;
        QVERIFY(w.open(size));
        QTRY_COMPARE(w.shows(QStringLiteral("tvLayout")), tv);
        QCOMPARE(w.shows(QStringLiteral("pageArea")), !tv);
    }

    // Growing the window across 720 and back switches the layout and keeps
    // the page, the playback and an open dialog.
    void resizingAcrossTheLimitKeepsThePageAndPlayback()
    {
        Window w;
        QVERIFY(w.open(QSize(420, 700)));
        w.app.view().setTabIndex(2);
        QMetaObject::invokeMethod(w.window, "openSpeedDialog");
        QQuickItem *loader = w.item(QStringLiteral("speedDialogLoader"));
        QVERIFY(loader);
        QTRY_VERIFY(loader->property("item").value<QObject *>()
                    && loader->property("item").value<QObject *>()->property("opened").toBool());
        const QString playing = w.currentId();

        w.window->resize(1280, 800);
        QTRY_VERIFY(w.shows(QStringLiteral("tvLayout")));
        QTRY_VERIFY(w.shows(QStringLiteral("favoritesScreen")));
        QCOMPARE(w.item(QStringLiteral("tvSidebar"))->property("selectedIndex").toInt(), 2);
        w.window->resize(420, 700);
        QTRY_VERIFY(w.shows(QStringLiteral("pageArea")));
        QVERIFY(!w.item(QStringLiteral("tvLayout")));
        QCOMPARE(w.app.view().tabIndex(), 2);
        QVERIFY(w.app.playback().isPlaying());
        QCOMPARE(w.currentId(), playing);
        QVERIFY(loader->property("item").value<QObject *>()->property("opened").toBool());
    }

    // Select on "Любими" opens the favourites with the focus in them; Arrow
    // Left goes to the "Любими" item, Arrow Right back into the page.
    void sidebarAndContentFocus()
    {
        Window w;
        QVERIFY(w.open(QSize(1280, 800)));
        QTRY_VERIFY(w.focusIn(QStringLiteral("tvPlayerScreen")));
        // From the player, Left is also the previous chapter.
        w.press(Qt::Key_Left);
        QTRY_COMPARE(w.currentId(), QStringLiteral("bible-0"));
        QTRY_COMPARE(w.focused(), w.item(QStringLiteral("tvSidebarItem0")));
        w.press(Qt::Key_Down);
        w.press(Qt::Key_Down);
        QCOMPARE(w.focused(), w.item(QStringLiteral("tvSidebarItem2")));
        // The item under the focus is marked, the page's item stays gold.
        QVERIFY(w.item(QStringLiteral("tvSidebarItem2"))->property("focused").toBool());
        QVERIFY(w.item(QStringLiteral("tvSidebarItem0"))->property("selected").toBool());

        w.press(Qt::Key_Select);
        QCOMPARE(w.app.view().tabIndex(), 2);
        QTRY_VERIFY(w.focusIn(QStringLiteral("favoritesScreen")));
        QVERIFY(w.item(QStringLiteral("tvSidebarItem2"))->property("selected").toBool());

        w.press(Qt::Key_Left);
        QTRY_COMPARE(w.focused(), w.item(QStringLiteral("tvSidebarItem2")));
        w.press(Qt::Key_Right);
        QTRY_VERIFY(w.focusIn(QStringLiteral("favoritesScreen")));
        // The page's keys played no part in the playback.
        QCOMPARE(w.currentId(), QStringLiteral("bible-0"));
    }

    // Every control of a page is reached from its first by arrows alone.
    void everyControlReachable_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("screen");
        QTest::newRow("library") << 1 << QStringLiteral("libraryScreen");
        QTest::newRow("favourites") << 2 << QStringLiteral("favoritesScreen");
        QTest::newRow("settings") << 3 << QStringLiteral("settingsScreen");
    }
    void everyControlReachable()
    {
        QFETCH(int, page);
        QFETCH(QString, screen);
        Window w;
        QVERIFY(w.open(QSize(1280, 800)));
        w.app.playback().saveFavorite();
        w.app.view().setTabIndex(page);
        QTRY_VERIFY(w.shows(screen));
        w.drawn();
        QQuickItem *content = w.item(QStringLiteral("tvContent"));
        const QList<QQuickItem *> all = DirectionalFocus::controls(content);
        QVERIFY(all.size() >= 2);
        QList<QQuickItem *> reached{all.first()};
        for (qsizetype i = 0; i < reached.size(); ++i) {
            for (const auto d :
                 {DirectionalFocus::Left, DirectionalFocus::Right, DirectionalFocus::Up, DirectionalFocus::Down}) {
                QQuickItem *next = DirectionalFocus::neighbour(content, reached.at(i), d);
                if (next && !reached.contains(next))
                    reached.append(next);
            }
        }
        for (QQuickItem *c : all)
            QVERIFY2(reached.contains(c),
                     qPrintable(c->objectName() + QLatin1Char(' ') + QLatin1String(c->metaObject()->className())));
    }

    // Each page walked by real key presses, down to its last control and
    // back up, and along its first row: every arrow lands on the control
    // nearest that way, so no list or view inside takes the arrows for
    // itself (a list's own key navigation moves its current row instead,
    // unframed, and skips the controls around it).
    void walkByKeys_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("libraryTab");
        QTest::newRow("library, Bible") << 1 << 0;
        QTest::newRow("library, background music") << 1 << 1;
        QTest::newRow("library, worship") << 1 << 2;
        QTest::newRow("favourites") << 2 << 0;
        QTest::newRow("settings") << 3 << 0;
    }
    void walkByKeys()
    {
        QFETCH(int, page);
        QFETCH(int, libraryTab);
        // Lists longer than the screen: they scroll as the keys go down.
        Window w(60, 30);
        QVERIFY(w.open(QSize(1920, 1080)));
        for (int i = 0; i < 14; ++i) {
            wait(w.app.playback().selectChapter(i, PlaybackSource::bible));
            w.app.playback().saveFavorite();
        }
        w.press(Qt::Key_Left);
        QVERIFY(w.pressUntil(Qt::Key_Down, QStringLiteral("tvSidebarItem%1").arg(page), 4));
        w.press(Qt::Key_Select);
        QTRY_VERIFY(DirectionalFocus::contains(w.item(QStringLiteral("tvContent")), w.focused()));
        if (page == 1 && libraryTab > 0) {
            QVERIFY(w.pressUntil(
                        Qt::Key_Up,
                        QStringLiteral("libraryTab_")
                            + QStringList{QString(), QStringLiteral("bgm"), QStringLiteral("worship")}.at(libraryTab),
                        8)
                    || w.pressUntil(
                        Qt::Key_Right,
                        QStringLiteral("libraryTab_")
                            + QStringList{QString(), QStringLiteral("bgm"), QStringLiteral("worship")}.at(libraryTab),
                        3));
            w.press(Qt::Key_Select);
            w.drawn();
        }
        QQuickItem *content = w.item(QStringLiteral("tvContent"));
        const auto step = [&](DirectionalFocus::Direction d, int key) {
            QQuickItem *from = w.focused();
            // A closed group is opened on the way down.
            if (d == DirectionalFocus::Down && from->property("expanded").isValid()
                && !from->property("expanded").toBool()) {
                w.press(Qt::Key_Select);
                w.drawn();
            }
            QQuickItem *expected = DirectionalFocus::neighbour(content, from, d);
            if (!expected)
                return false;
            w.press(key);
            w.drawn();
            const QString where = from->objectName() + QStringLiteral(" -> ") + w.focusedName()
                                  + QStringLiteral(", expected ") + expected->objectName();
            [&] { QVERIFY2(w.focused() == expected, qPrintable(where)); }();
            return w.focused() == expected;
        };
        int steps = 0;
        while (steps < 80 && step(DirectionalFocus::Down, Qt::Key_Down))
            ++steps;
        QVERIFY(steps > 0);
        QVERIFY(!QTest::currentTestFailed());
        while (steps > 0 && step(DirectionalFocus::Up, Qt::Key_Up))
            --steps;
        QVERIFY(!QTest::currentTestFailed());
        for (int i = 0; i < 10 && step(DirectionalFocus::Right, Qt::Key_Right); ++i) { }
        QVERIFY(!QTest::currentTestFailed());
        // Every control is marked as the keys reach it.
        QQuickItem *frame = w.item(QStringLiteral("tvFocusFrame"));
        QVERIFY(frame && frame->isVisible());
        QCOMPARE(frame->parentItem(), w.focused());
    }

    // A notice meant to stay until closed: on a television set, where a
    // remote cannot reach its close button, it goes after its time.
    void persistentNotice_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("goes");
        QTest::newRow("television") << QSize(1920, 1080) << true;
        QTest::newRow("desktop") << QSize(420, 700) << false;
    }
    void persistentNotice()
    {
        QFETCH(QSize, size);
        QFETCH(bool, goes);
        Window w;
        QVERIFY(w.open(size));
        Notice n;
        n.text = QStringLiteral("Слушате онлайн");
        n.persistent = true;
        n.closable = true;
        n.durationMs = 50;
        w.app.state->notices()->post(n);
        QQuickItem *host = w.item(QStringLiteral("notices"));
        QTRY_VERIFY(host->property("showing").toBool());
        if (goes) {
            QTRY_VERIFY(!host->property("showing").toBool());
        } else {
            // Proves that it did not go: several times its time.
            QTest::qWait(300);
            QVERIFY(host->property("showing").toBool());
        }
    }

    // In the library by arrows: a chapter tile takes the focus, shows the
    // mark, and Select plays it.
    void selectPlaysAFocusedChapter()
    {
        Window w;
        QVERIFY(w.open(QSize(1280, 800)));
        w.press(Qt::Key_Left);
        w.press(Qt::Key_Down);
        w.press(Qt::Key_Select);
        QTRY_VERIFY(w.focusIn(QStringLiteral("libraryScreen")));
        for (int i = 0; i < 6 && !w.focused()->property("label").isValid(); ++i)
            w.press(Qt::Key_Down);
        QVERIFY(w.focused()->property("label").isValid());
        for (int i = 0; i < 3 && w.focused()->property("label").toString() != QLatin1String("3"); ++i)
            w.press(Qt::Key_Right);
        QCOMPARE(w.focused()->property("label").toString(), QStringLiteral("3"));
        QQuickItem *frame = w.item(QStringLiteral("tvFocusFrame"));
        QVERIFY(frame && frame->isVisible());
        QCOMPARE(frame->parentItem(), w.focused());
        w.press(Qt::Key_Select);
        QTRY_COMPARE(w.currentId(), QStringLiteral("bible-2"));
    }

    void remoteKeysOnThePlayer_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("effect");
        QTest::newRow("Select pauses") << int(Qt::Key_Select) << QStringLiteral("paused");
        QTest::newRow("Media Play/Pause pauses") << int(Qt::Key_MediaTogglePlayPause) << QStringLiteral("paused");
        QTest::newRow("Media Pause pauses") << int(Qt::Key_MediaPause) << QStringLiteral("paused");
        QTest::newRow("Right: next") << int(Qt::Key_Right) << QStringLiteral("item bible-2");
        QTest::newRow("Media Next: next") << int(Qt::Key_MediaNext) << QStringLiteral("item bible-2");
        QTest::newRow("Fast Forward: next, no seek") << int(Qt::Key_AudioForward) << QStringLiteral("item bible-2");
        QTest::newRow("Rewind: previous") << int(Qt::Key_AudioRewind) << QStringLiteral("item bible-0");
        QTest::newRow("Media Previous: previous") << int(Qt::Key_MediaPrevious) << QStringLiteral("item bible-0");
        QTest::newRow("Up: 30 s on") << int(Qt::Key_Up) << QStringLiteral("seek 60000");
        QTest::newRow("Down: 30 s back") << int(Qt::Key_Down) << QStringLiteral("seek 0");
    }
    void remoteKeysOnThePlayer()
    {
        QFETCH(int, key);
        QFETCH(QString, effect);
        Window w;
        QVERIFY(w.open(QSize(1920, 1080)));
        QTRY_VERIFY(w.focusIn(QStringLiteral("tvPlayerScreen")));
        const qsizetype seeksBefore = w.app.mainEngine->seeks.size();
        w.press(key);
        if (effect == QLatin1String("paused")) {
            QTRY_VERIFY(!w.app.playback().isPlaying());
        } else if (effect.startsWith(QLatin1String("item "))) {
            QTRY_COMPARE(w.currentId(), effect.mid(5));
            // A skip is no seek within the old chapter.
            QVERIFY(w.app.mainEngine->seeks.size() == seeksBefore || w.app.mainEngine->seeks.constLast() == 0);
        } else {
            QTRY_VERIFY(w.app.mainEngine->seeks.size() > seeksBefore);
            QCOMPARE(w.app.mainEngine->seeks.constLast(), effect.mid(5).toLongLong());
            QCOMPARE(w.currentId(), QStringLiteral("bible-1"));
        }
    }

    // The remote's media keys mean the same on every page, and Play and
    // Pause say which: Pause never resumes, Play never pauses.
    void mediaKeysOnEveryPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("playingBefore");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("playingAfter");
        const int pause = int(Qt::Key_MediaPause);
        const int play = int(Qt::Key_MediaPlay);
        const int toggle = int(Qt::Key_MediaTogglePlayPause);
        QTest::newRow("player: Pause while paused") << 0 << false << pause << false;
        QTest::newRow("player: Play while playing") << 0 << true << play << true;
        QTest::newRow("player: Play while paused") << 0 << false << play << true;
        QTest::newRow("library: Play/Pause pauses") << 1 << true << toggle << false;
        QTest::newRow("library: Pause pauses") << 1 << true << pause << false;
        QTest::newRow("favourites: Play resumes") << 2 << false << play << true;
    }
    void mediaKeysOnEveryPage()
    {
        QFETCH(int, page);
        QFETCH(bool, playingBefore);
        QFETCH(int, key);
        QFETCH(bool, playingAfter);
        Window w;
        QVERIFY(w.open(QSize(1920, 1080)));
        if (!playingBefore) {
            w.app.playback().pause();
            QTRY_VERIFY(!w.app.playback().isPlaying());
        }
        w.app.view().setTabIndex(page);
        QTRY_VERIFY(w.shows(page == 0   ? QStringLiteral("tvPlayerScreen")
                            : page == 1 ? QStringLiteral("libraryScreen")
                                        : QStringLiteral("favoritesScreen")));
        const int plays = w.app.mainEngine->plays;
        const int pauses = w.app.mainEngine->pauses;
        w.press(key);
        if (playingAfter != playingBefore) {
            QTRY_COMPARE(w.app.playback().isPlaying(), playingAfter);
        } else {
            // The press is taken at once: the opposite would be asked of
            // the engine by now.
            QCoreApplication::processEvents();
            if (playingAfter)
                QCOMPARE(w.app.mainEngine->pauses, pauses);
            else
                QCOMPARE(w.app.mainEngine->plays, plays);
            QCOMPARE(w.app.playback().isPlaying(), playingAfter);
        }
    }

    // A song after a chapter: the verse goes at once, the category and the
    // title show.
    void songClearsTheVerse()
    {
        Window w;
        QVERIFY(w.open(QSize(1920, 1080)));
        auto *controller = qobject_cast<TvPlayerController *>(
            w.item(QStringLiteral("tvPlayerScreen"))->property("controller").value<QObject *>());
        QVERIFY(controller);
        QTRY_VERIFY(controller->hasVerse());
        QTRY_VERIFY(w.shows(QStringLiteral("tvVerse")));
        QVERIFY(
            w.item(QStringLiteral("tvReference"))->property("text").toString().startsWith(QStringLiteral("Битие 2:")));

        QSignalSpy verse(controller, &TvPlayerController::verseChanged);
        wait(w.app.playback().selectChapter(0, PlaybackSource::worship));
        QVERIFY(!controller->hasVerse());
        QVERIFY(verse.count() > 0);
        QTRY_VERIFY(w.shows(QStringLiteral("tvTitle")));
        QVERIFY(!w.shows(QStringLiteral("tvVerse")));
        QCOMPARE(w.item(QStringLiteral("tvTitle"))->property("text").toString(), QStringLiteral("Нови"));
        QCOMPARE(w.item(QStringLiteral("tvSubtitle"))->property("text").toString(), QStringLiteral("Песен 1"));
        QVERIFY(!w.shows(QStringLiteral("tvAttribution")));
    }

    // Genesis 1 has 31 verses and no timings: the verse is the share of the
    // time elapsed; while the duration is unknown the verse stays.
    void followingWithoutTimings()
    {
        PlayerClock clock;
        TvPlayerController controller;
        controller.setClock(&clock);
        controller.setCurrentChapter(localChapter(0));
        QTRY_COMPARE(controller.verseCount(), 31);
        QCOMPARE(controller.verseIndex(), -1); // no duration yet: nothing to go by

        clock.show(15500, 31000, true);
        QCOMPARE(controller.verseIndex(), 15);
        QCOMPARE(controller.reference(), QStringLiteral("Битие 1:16"));

        clock.show(29000, 0, true);
        QCOMPARE(controller.verseIndex(), 15);

        clock.show(29500, 31000, true);
        QCOMPARE(controller.verseIndex(), 29);
    }

    // A newer chapter overtakes the load of an older one.
    void laterChapterWins()
    {
        PlayerClock clock;
        clock.show(0, 10000, true);
        TvPlayerController controller;
        controller.setClock(&clock);
        controller.setCurrentChapter(localChapter(0));
        controller.setCurrentChapter(localChapter(2));
        QTRY_VERIFY(controller.hasVerse());
        QVERIFY(controller.reference().startsWith(QStringLiteral("Битие 3:")));
        QCOMPARE(controller.verseCount(), 24);
    }

    void verseFit_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<QSizeF>("space");
        QTest::addColumn<bool>("scrollable");
        QTest::newRow("a short verse in a big space") << 6 << QSizeF(1600, 600) << false;
        QTest::newRow("a long verse in a big space") << 120 << QSizeF(1600, 600) << false;
        QTest::newRow("a long verse in a small space") << 400 << QSizeF(300, 120) << true;
    }
    void verseFit()
    {
        QFETCH(int, words);
        QFETCH(QSizeF, space);
        QFETCH(bool, scrollable);
        QStringList list;
        for (int i = 0; i < words; ++i)
            list << QStringLiteral("благодат");
        const QString text = list.join(QLatin1Char(' '));
        const VerseFitter::Fit fit = VerseFitter::fit(text, QFont(), space.width(), space.height());
        QCOMPARE(fit.scrollable, scrollable);
        QVERIFY(fit.fontSize >= VerseFitter::kMinSize && fit.fontSize <= VerseFitter::kMaxSize);
        const double target = 0.8 * space.height();
        if (scrollable) {
            QCOMPARE(fit.fontSize, VerseFitter::kMinSize);
            QVERIFY(fit.textHeight > target);
        } else {
            QVERIFY(fit.textHeight <= target);
            // The largest that fits: one step larger no longer does (or the
            // size is the largest there is).
            const double step = (VerseFitter::kMaxSize - VerseFitter::kMinSize) / 1024.0;
            if (fit.fontSize + step < VerseFitter::kMaxSize)
                QVERIFY(VerseFitter::layoutHeight(text, QFont(), fit.fontSize + 2 * step, space.width()) > target);
        }
    }

    // On the screen: a verse too long even at the smallest size scrolls.
    void longVerseScrollsOnScreen()
    {
        Window w;
        QVERIFY(w.open(QSize(1280, 720)));
        QQuickItem *verse = nullptr;
        QTRY_VERIFY((verse = w.item(QStringLiteral("tvVerse"))) && verse->isVisible());
        QStringList list;
        for (int i = 0; i < 2000; ++i)
            list << QStringLiteral("слово");
        verse->setProperty("text", list.join(QLatin1Char(' ')));
        QQuickItem *flick = w.item(QStringLiteral("verseFlick"));
        QTRY_VERIFY(flick->property("interactive").toBool());
        QVERIFY(flick->property("contentHeight").toDouble() > flick->height());
    }
};

QTEST_MAIN(TestTvLayout)
#include "test_tv_layout.moc"
