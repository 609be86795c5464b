#include "../app/app_fixture.h"
#include "component_window.h"

#include "features/lyrics/lyrics_editor_controller.h"
#include "features/projection/projection_controller.h"
#include "services/lyrics_service.h"
#include "state/playback_controller.h"
#include "state/window_state.h"

#include <QQuickItem>
#include <functional>

using namespace lumora;

namespace {

const BibleChapter kGenesis1(QStringLiteral("0001_Битие_01"), QStringLiteral("0001"), QStringLiteral("Битие"),
                             QStringLiteral("Битие 01"), QStringLiteral("Битие"), QStringLiteral("01"),
                             test::fixture(QStringLiteral("tone_1s.mp3")));

} // namespace

// The lyrics overlay and the projection page in the real window, over a
// real window state whose players the test drives.
class TestWindowProjection : public QObject
{
    Q_OBJECT

    struct Window
    {
        Window()
            : app(ChapterList{kGenesis1}, test::localSongs(2))
        {
            started = app.start() && app.settle();
            // The introduction of a first start would lie over everything.
            app.view().finishTutorial();
            shown = w.showMain(app.state.get());
        }
        bool ready() const { return started && shown; }

        test::AppFixture app;
        test::ComponentWindow w;
        bool started = false;
        bool shown = false;
    };

private slots:
    void theTextTileShowsTheSongsLyricsOverTheWindow()
    {
        Window win;
        QVERIFY(win.ready());
        const BibleChapter song = test::localSong(1);
        LyricsService().save(song.id(), QStringLiteral("Алилуя\n\nАмин"));
        win.app.playback().select(1, Source::Worship);
        QTRY_COMPARE(win.app.handler().currentItemId(), song.id());
        QVERIFY(!win.w.find(QStringLiteral("lyricsEditor")));

        win.app.view().setShowText(true);
        QTRY_VERIFY(win.w.shows(QStringLiteral("lyricsEditor")));
        QCOMPARE(win.w.text(QStringLiteral("lyricsTitle")), song.chapterNumberFormatted());
        QCOMPARE(win.w.value(QStringLiteral("lyricsLeading"), "iconName").toString(), QStringLiteral("close"));
        QTRY_VERIFY(win.w.shows(QStringLiteral("stanzaCard_1")));

        // The next song follows on the overlay.
        win.app.playback().select(0, Source::Worship);
        QTRY_COMPARE(win.w.text(QStringLiteral("lyricsTitle")), test::localSong(0).chapterNumberFormatted());
        QTRY_VERIFY(win.w.shows(QStringLiteral("lyricsPlaceholder")));

        QVERIFY(win.w.click(QStringLiteral("lyricsLeading")));
        QVERIFY(!win.app.view().showText());
        QTRY_VERIFY(!win.w.find(QStringLiteral("lyricsEditor")));
    }

    // The second song's lyrics, saved as "Свят", being typed to "Свят amen"
    // over the window, unsaved.
    static void typeIntoTheLyrics(Window &win)
    {
        win.w.window->resize(420, 700);
        const BibleChapter song = test::localSong(1);
        win.app.playback().select(1, Source::Worship);
        QTRY_COMPARE(win.app.handler().currentItemId(), song.id());
        win.app.view().setShowText(true);
        QTRY_VERIFY(win.w.shows(QStringLiteral("lyricsEdit")));
        QVERIFY(win.w.click(QStringLiteral("lyricsEdit")));
        QTRY_VERIFY(win.w.shows(QStringLiteral("lyricsField")));
        QVERIFY(win.w.click(QStringLiteral("lyricsField"), QPointF(40, 30)));
        win.w.key(Qt::Key_End, Qt::ControlModifier);
        win.w.typeText(QStringLiteral(" amen"));
        QCOMPARE(win.w.text(QStringLiteral("lyricsField")), QStringLiteral("Свят amen"));
    }

    // Grown into the television layout, which has no lyrics, and back.
    static void switchLayoutAndBack(Window &win, const std::function<void()> &meanwhile = {})
    {
        win.w.window->resize(1280, 800);
        QTRY_VERIFY(win.w.shows(QStringLiteral("tvLayout")));
        QVERIFY(!win.w.find(QStringLiteral("lyricsEditor")));
        if (meanwhile)
            meanwhile();
        win.w.window->resize(420, 700);
        QTRY_VERIFY(win.w.shows(QStringLiteral("lyricsEditor")));
    }

    // The song's lyrics being typed over the window when the layout changes:
    // the typing is still there, unsaved, and nothing was written to the
    // song's file.
    void resizingIntoTheTelevisionLayoutKeepsUnsavedLyrics()
    {
        Window win;
        QVERIFY(win.ready());
        const BibleChapter song = test::localSong(1);
        LyricsService().save(song.id(), QStringLiteral("Свят"));
        typeIntoTheLyrics(win);
        if (QTest::currentTestFailed())
            return;
        switchLayoutAndBack(win);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(win.w.shows(QStringLiteral("lyricsField")));
        QCOMPARE(win.w.text(QStringLiteral("lyricsField")), QStringLiteral("Свят amen"));
        QVERIFY(win.w.value(QStringLiteral("lyricsSave"), "enabled").toBool());
        QCOMPARE(LyricsService().load(song.id()), std::optional<QString>(QStringLiteral("Свят")));

        // Saved now, it is the song's; a later opening shows it in view mode.
        QVERIFY(win.w.click(QStringLiteral("lyricsSave")));
        QVERIFY(!win.w.shows(QStringLiteral("lyricsField")));
        QCOMPARE(LyricsService().load(song.id()), std::optional<QString>(QStringLiteral("Свят amen")));
        win.app.view().setShowText(false);
        QTRY_VERIFY(!win.w.find(QStringLiteral("lyricsEditor")));
        win.app.view().setShowText(true);
        QTRY_VERIFY(win.w.shows(QStringLiteral("lyricsEdit")));
        QVERIFY(!win.w.shows(QStringLiteral("lyricsField")));
    }

    // The song's lyrics are saved or deleted elsewhere while the typing
    // waits: back, the window shows what the file holds now, and the typing
    // is gone for good.
    void lyricsSavedOrDeletedMeanwhileDropTheTyping_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("saved") << false;
        QTest::newRow("deleted") << true;
    }
    void lyricsSavedOrDeletedMeanwhileDropTheTyping()
    {
        QFETCH(bool, deleted);
        Window win;
        QVERIFY(win.ready());
        const QString id = test::localSong(1).id();
        LyricsService().save(id, QStringLiteral("Свят"));
        typeIntoTheLyrics(win);
        if (QTest::currentTestFailed())
            return;
        switchLayoutAndBack(win, [&] {
            if (deleted)
                LyricsService().remove(id);
            else
                LyricsService().save(id, QStringLiteral("Свят, свят"));
        });
        if (QTest::currentTestFailed())
            return;
        auto *editor = qvariant_cast<LyricsEditorController *>(
            win.w.value(QStringLiteral("lyricsEditor"), "controller"));
        QVERIFY(editor);
        QTRY_VERIFY(!editor->loading());
        QVERIFY(!editor->editing());
        QVERIFY(!win.w.shows(QStringLiteral("lyricsField")));
        QCOMPARE(editor->text(), deleted ? QString() : QStringLiteral("Свят, свят"));
        QTRY_COMPARE(win.w.shows(QStringLiteral("lyricsPlaceholder")), deleted);
        QTRY_COMPARE(win.w.shows(QStringLiteral("stanzaCard_0")), !deleted);
    }

    // Two windows, each over its own state: typing left in one does not
    // turn up in the other.
    void anotherWindowDoesNotGetTheTyping()
    {
        Window first;
        Window second;
        QVERIFY(first.ready() && second.ready());
        const QString id = test::localSong(1).id();
        LyricsService().save(id, QStringLiteral("Свят"));
        // The keys go to the window the user works in.
        first.w.window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(first.w.window));
        typeIntoTheLyrics(first);
        if (QTest::currentTestFailed())
            return;
        first.w.window->resize(1280, 800);
        QTRY_VERIFY(first.w.shows(QStringLiteral("tvLayout")));

        second.w.window->resize(420, 700);
        second.app.playback().select(1, Source::Worship);
        QTRY_COMPARE(second.app.handler().currentItemId(), id);
        second.app.view().setShowText(true);
        QTRY_VERIFY(second.w.shows(QStringLiteral("lyricsEdit")));
        QVERIFY(!second.w.shows(QStringLiteral("lyricsField")));
        QTRY_VERIFY(second.w.shows(QStringLiteral("stanzaCard_0")));

        first.w.window->resize(420, 700);
        QTRY_VERIFY(first.w.shows(QStringLiteral("lyricsField")));
        QCOMPARE(first.w.text(QStringLiteral("lyricsField")), QStringLiteral("Свят amen"));
    }

    void projectionFromTheLyricsFollowsThePlayer()
    {
        Window win;
        QVERIFY(win.ready());
        LyricsService().save(test::localSong(0).id(), QStringLiteral("Първи\n\nВтори"));
        win.app.playback().select(0, Source::Worship);
        QTRY_COMPARE(win.app.handler().currentItemId(), test::localSong(0).id());
        win.app.view().setShowText(true);
        QTRY_VERIFY(win.w.shows(QStringLiteral("lyricsProject")));
        QVERIFY(win.w.click(QStringLiteral("lyricsProject")));
        QTRY_VERIFY(win.w.shows(QStringLiteral("projectionPage")));
        auto *controller = qvariant_cast<ProjectionController *>(
            win.w.value(QStringLiteral("projectionPage"), "controller"));
        QVERIFY(controller);
        // One screen here: the window goes full-screen with the stanza.
        QTRY_COMPARE(win.w.window->visibility(), QWindow::FullScreen);
        QTRY_COMPARE(controller->stanzaText(), QStringLiteral("Първи"));

        // The player moves on to a Bible chapter: the verse follows.
        win.app.playback().select(0, Source::Bible);
        QTRY_COMPARE(win.app.handler().currentItemId(), kGenesis1.id());
        QVERIFY(win.app.settle());
        win.app.mainEngine->reportDuration(310000);
        win.app.mainEngine->reportPosition(25000);
        QTRY_COMPARE(controller->reference(), QStringLiteral("Битие 1:3"));

        // What the screen asks for reaches the real player.
        const int before = win.app.mainEngine->plays + win.app.mainEngine->pauses;
        QMetaObject::invokeMethod(win.w.find<QObject>(QStringLiteral("projectionPage")), "playPause");
        QTRY_VERIFY(win.app.mainEngine->plays + win.app.mainEngine->pauses > before);
        win.w.key(Qt::Key_PageDown);
        QTRY_VERIFY(!win.app.mainEngine->seeks.isEmpty());
        QCOMPARE(win.app.mainEngine->seeks.last(), qint64(30000));

        win.w.key(Qt::Key_Escape);
        QTRY_VERIFY(!win.w.find(QStringLiteral("projectionPage")));
        QTRY_VERIFY(win.w.window->visibility() != QWindow::FullScreen);
    }
};

QTEST_MAIN(TestWindowProjection)
#include "test_window_projection.moc"
