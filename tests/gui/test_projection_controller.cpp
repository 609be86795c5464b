/*
 * Checks the state behind the projection screen by acting as the player: tests push chapter,
 * duration and position into ProjectionController and read back its verse, stanza and font size.
 * What it sends out passes through ProjectionService to a RecordingProjectionHost, which keeps the
 * slides and counts start and stop calls, so no real display is needed. Bible text arrives
 * asynchronously, so tests wait for it before they compare references. A Screen bundles these
 * objects, and start() comes before the player's inputs in the tests.
 */
#include "features/projection/projection_controller.h"
#include "models/bible_chapter.h"
#include "platform/app_paths.h"
#include "platform/time_scale.h"
#include "recording_projection_host.h"
#include "services/lyrics_service.h"
#include "services/projection_service.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QRasterWindow>
#include <QSignalSpy>
#include <QTest>

using namespace lumora;
using test::RecordingProjectionHost;
using Slide = RecordingProjectionHost::Slide;

namespace {

const BibleChapter kGenesis1(QStringLiteral("0001_Битие_01"), QStringLiteral("0001"), QStringLiteral("Битие"),
                             QStringLiteral("Битие 01"), QStringLiteral("Битие"), QStringLiteral("01"));
const BibleChapter kExodus3(QStringLiteral("0053_Изход_03"), QStringLiteral("0053"), QStringLiteral("Изход"),
                            QStringLiteral("Изход 03"), QStringLiteral("Изход"), QStringLiteral("03"));
const BibleChapter kSong(QStringLiteral("song-7"), QStringLiteral("7"), QStringLiteral("Нови"),
                         QStringLiteral("Велик си Ти"), QStringLiteral("Нови"), QStringLiteral("Велик си Ти"));

// Genesis 1 in the shipped text (World English Bible).
const QString kGen1v1 = QStringLiteral("In the beginning, God created the heavens and the earth.");

// A projection screen's state over a host the test answers for, following
// a player the test drives through the screen's inputs.
struct Screen
{
    // Both answers are optional because a host may give none. The defaults describe a display that
    // accepts the projection; Screen(false) has no second display, and Screen(true, false) has one
    // that refuses to start.
    explicit Screen(std::optional<bool> hasDisplay = true, std::optional<bool> starts = true)
    {
        host.hasDisplay = hasDisplay;
        host.startAnswer = starts;
        controller.setService(&service);
    }

    // Hands over one item in a fixed order: the mode first, so the chapter is taken as Bible or
    // song, then the chapter, title, id and duration. The position is left alone, so a test sets
    // it afterwards or keeps the one from the item before.
    void play(const BibleChapter &chapter, bool worship, qint64 durationMs = 310000)
    {
        controller.setWorship(worship);
        controller.setCurrentChapter(QVariant::fromValue(chapter));
        controller.setCurrentItemTitle(chapter.chapterNumberFormatted());
        controller.setCurrentItemId(chapter.id());
        controller.setDuration(durationMs);
    }

    // Both conditions are needed: loading() is also false before a chapter has been given, and a
    // loaded chapter has no current verse while the duration is 0.
    bool versesIn() const { return !controller.loading() && controller.hasVerse(); }

    // Declaration order matters here: the environment is built first and destroyed last, and the
    // host and service outlive the controller that points to them.
    test::TestEnv env;
    RecordingProjectionHost host;
    ProjectionService service{&host};
    ProjectionController controller;
};

// Writes a timing file into the user's assets, replacing one of the same name. Call it once a
// Screen exists, so the path is resolved inside its test environment, and before play(), so the
// timings are there when the chapter loads.
void writeTimings(const QString &name, const QByteArray &lrc)
{
    const QString dir = AppPaths::userAssetsDir() + QStringLiteral("/lrc");
    QDir().mkpath(dir);
    QFile f(dir + QLatin1Char('/') + name);
    // QVERIFY returns only from this helper; the failure is recorded, but the calling test goes
    // on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(lrc);
}

} // namespace

// The projection screen's state: what it follows, what it sends to the
// second display, and the sizes, stanzas and controls of its views.
class TestProjectionController : public QObject
{
    Q_OBJECT

private slots:
    // A display is present but the start is refused: the screen still counts as started and
    // follows the player, yet it neither sends verses by itself nor has a projection to stop.
    void refusedProjectionSendsNoVerseAndStopsNothing()
    {
        Screen s(true, false);
        s.controller.start();
        QVERIFY(s.controller.started());
        QVERIFY(s.controller.hasSecondDisplay());
        QVERIFY(!s.controller.projecting());
        s.play(kGenesis1, false);
        s.controller.setPosition(1000);
        QTRY_VERIFY(s.versesIn());
        QCOMPARE(s.controller.reference(), QStringLiteral("Битие 1:1"));
        // 310 s over 31 verses gives 10 s each, so 150 s is well past the first verse. The slide
        // list must stay empty although the verse changed.
        s.controller.setPosition(150000);
        QVERIFY(s.controller.verseIndex() > 0);
        QVERIFY(s.host.slides.isEmpty());

        // Only the size buttons send the verse shown.
        s.controller.stepFontSize(1);
        QCOMPARE(s.host.slides.size(), 1);
        QCOMPARE(s.host.slides.last().fontSize, 52.0);
        QCOMPARE(s.host.slides.last().reference, s.controller.reference());

        s.controller.close();
        QCOMPARE(s.host.stopCalls, 0);
    }

    void projectionFollowsTheVerseAndEndsOnce()
    {
        Screen s;
        s.controller.start();
        QVERIFY(s.controller.projecting());
        s.play(kGenesis1, false);
        s.controller.setPosition(500);
        QTRY_VERIFY(s.versesIn());
        // Slide equality covers the reference, the text and the font size, so this also fixes 48
        // as the starting size.
        QCOMPARE(s.host.slides.last(), (Slide{QStringLiteral("Битие 1:1"), kGen1v1, 48}));
        // Genesis 1 has 31 verses; without timings 5 s of 310 s is verse 1,
        // 20 s is verse 2.
        s.controller.setPosition(20000);
        // With 10 s a verse, 20000 ms falls on index 2, and the reference counts from one: 1:3.
        QCOMPARE(s.host.slides.last().reference, QStringLiteral("Битие 1:3"));
        const qsizetype sent = s.host.slides.size();
        s.controller.setPosition(20500); // the same verse: nothing goes out
        QCOMPARE(s.host.slides.size(), sent);

        // Closing twice must reach the host once: the second call finds no projection left to
        // stop.
        s.controller.close();
        s.controller.close();
        QCOMPARE(s.host.stopCalls, 1);
        s.controller.setPosition(300000); // closed: no longer following
        QCOMPARE(s.host.slides.size(), sent);
    }

    void aDisplayUnpluggedTurnsTheStatusRed()
    {
        Screen s;
        s.controller.start();
        QSignalSpy display(&s.controller, &ProjectionController::displayChanged);
        // The host reports the end itself, so the controller must drop projecting() without
        // calling stop later. hasSecondDisplay() keeps the answer from start(), which lets the
        // view tell a lost projection from a missing display.
        s.host.endByItself();
        QVERIFY(!s.controller.projecting());
        QVERIFY(s.controller.hasSecondDisplay());
        QCOMPARE(display.count(), 1);
        s.controller.close();
        QCOMPARE(s.host.stopCalls, 0);
    }

    void aWorshipSongProjectsItsStanza()
    {
        Screen s;
        // Saved before play(), because the lyrics are looked up when the song becomes current. The
        // blank lines make three stanzas; the single line break stays inside the first.
        LyricsService().save(kSong.id(), QStringLiteral("Първи куплет\nред две\n\nПрипев\n\nПоследен"));
        s.controller.start();
        s.play(kGenesis1, false);
        s.controller.setPosition(500);
        QTRY_VERIFY(s.versesIn());

        s.play(kSong, true, 90000);
        QCOMPARE(s.controller.songTitle(), QStringLiteral("Велик си Ти"));
        QCOMPARE(s.controller.stanzas().size(), 3);
        // The position is still 500 ms from the chapter before, which lies in the first stanza, so
        // the slide goes out without a new setPosition().
        QCOMPARE(s.host.slides.last(),
                 (Slide{QStringLiteral("Велик си Ти"), QStringLiteral("Първи куплет\nред две"), 48}));
        QVERIFY(!s.controller.hasVerse()); // no Bible verse stays under a song

        // Two thirds into the song: the third stanza.
        s.controller.setPosition(61000);
        // Three stanzas share 90 s, 30 s each, so 61 s lies in the third, index 2.
        QCOMPARE(s.controller.stanzaIndex(), 2);
        QCOMPARE(s.host.slides.last().verseText, QStringLiteral("Последен"));

        // A stanza chosen by hand stops the following for this song.
        s.controller.stepStanza(-1);
        QCOMPARE(s.host.slides.last().verseText, QStringLiteral("Припев"));
        // By time alone 89 s would select index 2 again; index 1 shows that the choice by hand
        // holds.
        s.controller.setPosition(89000);
        QCOMPARE(s.controller.stanzaIndex(), 1);
        QVERIFY(s.controller.stanzaByHand());
    }

    void aSongWithoutLyricsClearsTheDisplay()
    {
        Screen s;
        s.controller.start();
        s.play(kGenesis1, false);
        s.controller.setPosition(500);
        QTRY_VERIFY(s.versesIn());
        s.play(kSong, true);
        QVERIFY(!s.controller.hasLyrics());
        // An empty slide under the song's title has to go out, or the last Bible verse would stay
        // on the display.
        QCOMPARE(s.host.slides.last(), (Slide{QStringLiteral("Велик си Ти"), QString(), 48}));
    }

    void fontSizeBounds_data()
    {
        // "+" and "-" press the buttons; "w" switches to a worship song.
        QTest::addColumn<bool>("worship");
        QTest::addColumn<QString>("presses");
        QTest::addColumn<int>("expected");
        // Twenty steps of 4 from 48 would reach 128, or -32 downwards, so each row runs well past
        // its bound.
        QTest::newRow("verse view stops at 100") << false << QString(20, u'+') << 100;
        QTest::newRow("verse view stops at 20") << false << QString(20, u'-') << 20;
        QTest::newRow("lyrics view stops at 80") << true << QString(20, u'+') << 80;
        QTest::newRow("lyrics view stops at 14") << true << QString(20, u'-') << 14;
        // Thirteen steps reach 48 + 52 = 100. The song keeps that size until the next press: 100 -
        // 4 = 96, which the lyrics bound cuts to 80. Bounding before stepping would give 76.
        QTest::newRow("one size for both: 100 becomes 80") << false << QString(13, u'+') + QStringLiteral("w-") << 80;
        QTest::newRow("steps of 4") << false << QStringLiteral("++-") << 52;
    }
    void fontSizeBounds()
    {
        QFETCH(bool, worship);
        QFETCH(QString, presses);
        QFETCH(int, expected);
        Screen s(false);
        s.controller.start();
        s.play(worship ? kSong : kGenesis1, worship);
        for (const QChar c : presses) {
            if (c == u'w')
                s.play(kSong, true);
            else
                s.controller.stepFontSize(c == u'+' ? 1 : -1);
        }
        QCOMPARE(s.controller.fontSize(), expected);
    }

    void lyricsAreCutIntoStanzas_data()
    {
        QTest::addColumn<QString>("lyrics");
        QTest::addColumn<int>("stanzas");
        QTest::addColumn<int>("index");
        QTest::newRow("three, split by lines of spaces") << QStringLiteral("А\nа\n   \nБ\n \t \nВ") << 3 << 0;
        // Having lyrics and having stanzas are separate facts: text of spaces alone still counts
        // as lyrics, but leaves an empty list and the index -1.
        QTest::newRow("whitespace only: lyrics, no stanza") << QStringLiteral("  \n\n \t\n") << 0 << -1;
    }
    void lyricsAreCutIntoStanzas()
    {
        QFETCH(QString, lyrics);
        QFETCH(int, stanzas);
        QFETCH(int, index);
        Screen s(false);
        LyricsService().save(kSong.id(), lyrics);
        s.controller.start();
        s.play(kSong, true);
        QVERIFY(s.controller.hasLyrics());
        QVERIFY(s.controller.lyricsView());
        QCOMPARE(s.controller.stanzas().size(), stanzas);
        QCOMPARE(s.controller.stanzaIndex(), index);
        // Separators made of spaces or tabs must not come through as stanzas of their own, which
        // would project an empty slide.
        for (const QString &stanza : s.controller.stanzas())
            QVERIFY(!stanza.trimmed().isEmpty());
    }

    void noDurationHoldsTheVerseEvenWithTimings()
    {
        Screen s;
        writeTimings(QStringLiteral("EXO_3.lrc"), "[00:00.00]1 a\n[00:07.50]2 b\n[00:15.00]3 c\n");
        s.controller.start();
        // Duration 0 stands for a player that does not know the length yet. Even at 16 s, past the
        // last timing at 15 s, no verse may be chosen.
        s.play(kExodus3, false, 0);
        s.controller.setPosition(16000);
        QTRY_VERIFY(!s.controller.loading() && s.controller.currentItemId() == kExodus3.id());
        QCOMPARE(s.controller.verseIndex(), -1);
        QVERIFY(s.host.slides.isEmpty() || s.host.slides.last().verseText.isEmpty());

        s.controller.setDuration(60000);
        // 7200 + 350 = 7550 ms, which is past the 7500 ms mark, so verse 2 is already current.
        s.controller.setPosition(7200); // 7.5 s is reached 0.35 s early
        QTRY_COMPARE(s.controller.reference(), QStringLiteral("Изход 3:2"));
        QCOMPARE(s.host.slides.last().reference, QStringLiteral("Изход 3:2"));
    }

    void verseKeysSeekToTheNeighbourStart_data()
    {
        QTest::addColumn<bool>("timed");
        QTest::addColumn<int>("direction");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("next, timed") << true << 1 << qint64(15000);
        // 220 s over 22 verses is 10 s each: 12 s is in verse 2, and the next verse starts at 20
        // s.
        QTest::newRow("previous, timed") << true << -1 << qint64(0);
        // Exodus 3 has 22 verses: verse 3 (index 2) starts at 2/22 of 220 s.
        QTest::newRow("next, estimated") << false << 1 << qint64(20000);
    }
    void verseKeysSeekToTheNeighbourStart()
    {
        QFETCH(bool, timed);
        QFETCH(int, direction);
        QFETCH(qint64, expected);
        Screen s(false);
        if (timed)
            writeTimings(QStringLiteral("EXO_3.lrc"), "[00:00.00]1 a\n[00:07.50]2 b\n[00:15.00]3 c\n");
        s.controller.start();
        s.play(kExodus3, false, 220000);
        // Either position lands in verse 2: 8 s is past the 7.5 s timing, and 12 s is in the
        // second 10 s share. Every row thus starts with a neighbour on both sides.
        s.controller.setPosition(timed ? 8000 : 12000);
        QTRY_COMPARE(s.controller.reference(), QStringLiteral("Изход 3:2"));
        // step() does not move the position itself; it asks the player through seekRequested, so
        // the target is read from the signal's first argument.
        QSignalSpy seeks(&s.controller, &ProjectionController::seekRequested);
        s.controller.step(direction);
        QCOMPARE(seeks.count(), 1);
        QCOMPARE(seeks.first().first().toLongLong(), expected);
    }

    void chapterToldAfterTheItemStillLoads()
    {
        Screen s;
        s.controller.start();
        s.controller.setDuration(310000);
        s.controller.setCurrentItemId(kGenesis1.id());
        s.controller.setPosition(500);
        // The id alone starts no load, since the text is found through the chapter. The load must
        // begin when the chapter arrives, even though the id no longer changes.
        QVERIFY(!s.controller.loading());
        s.controller.setCurrentChapter(QVariant::fromValue(kGenesis1));
        QTRY_VERIFY(s.versesIn());
        QCOMPARE(s.controller.reference(), QStringLiteral("Битие 1:1"));
    }

    void aSecondPickWhileTheFirstLoadsWins()
    {
        Screen s;
        s.controller.start();
        s.play(kGenesis1, false);
        // No event loop runs between the two calls, so the first chapter's result cannot have been
        // delivered before the second pick.
        s.play(kExodus3, false);
        s.controller.setPosition(500);
        QTRY_VERIFY(s.versesIn());
        QTest::qWait(100); // a late result of the first chapter must not land
        QCOMPARE(s.controller.reference(), QStringLiteral("Изход 3:1"));
        // The final reference alone would miss a Genesis slide sent briefly and then replaced, so
        // the whole record is searched.
        for (const Slide &slide : s.host.slides)
            QVERIFY2(!slide.reference.startsWith(QStringLiteral("Битие")), qPrintable(slide.reference));
    }

    void controlsHideAndATapBringsThemBack()
    {
        Screen s(false);
        // Shortens the hiding delay to a hundredth. It is set before start(), which begins the
        // first countdown.
        TimeScale::setFactor(0.01);
        s.controller.start();
        QVERIFY(s.controller.controlsVisible());
        QTRY_VERIFY(!s.controller.controlsVisible());
        s.controller.toggleControls();
        QVERIFY(s.controller.controlsVisible());
        QTRY_VERIFY(!s.controller.controlsVisible());
        // The factor is shared by the whole process, so it is put back for the tests that follow.
        TimeScale::setFactor(1.0);
    }

    void withoutASecondDisplayTheWindowGoesFullScreen_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("from a normal window") << false;
        QTest::newRow("from a maximized window") << true;
    }
    void withoutASecondDisplayTheWindowGoesFullScreen()
    {
        QFETCH(bool, maximized);
        QRasterWindow window;
        window.resize(420, 800);
        if (maximized)
            window.showMaximized();
        else
            window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Remembered before start() changes it: close() must return to this state, maximized or
        // normal, and not simply to a normal window.
        const QWindow::Visibility before = window.visibility();
        Screen s(false);
        s.controller.setWindow(&window);
        s.controller.start();
        QVERIFY(!s.controller.hasSecondDisplay());
        // The window system may apply a new state later, so each change is waited for.
        QTRY_COMPARE(window.visibility(), QWindow::FullScreen);
        s.controller.toggleFullScreen();
        QTRY_VERIFY(window.visibility() != QWindow::FullScreen);
        s.controller.toggleFullScreen();
        QTRY_COMPARE(window.visibility(), QWindow::FullScreen);
        s.controller.close();
        QTRY_COMPARE(window.visibility(), before);
        // Without a second display the host is not asked to start at all; the main window takes
        // its place.
        QCOMPARE(s.host.startCalls, 0);
    }
};

QTEST_MAIN(TestProjectionController)
#include "test_projection_controller.moc"
