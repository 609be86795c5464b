/*
 * Drives BibleAudioHandler through its coroutines with short fixture recordings and a real mpv
 * engine, and checks what it loads, plays, logs and publishes. A typical test sets a playlist,
 * awaits loadChapter, then play, and reads the result from the handler's callbacks, its signals or
 * the engine. Items with a path open directly, while items with only a file id need a link from a
 * FakeStreamSource, which can delay or hold it so that a test can act in the middle of a load.
 * Playback events arrive through the event loop, so outcomes are polled with the QTRY macros, and
 * a fixed wait precedes checks that nothing more happened.
 */
#include "audio/audio_handler.h"
#include "audio/mpv_engine.h"
#include "fake_stream_source.h"
#include "log_capture.h"
#include "platform/log.h"
#include "platform/time_scale.h"
#include "test_env.h"
#include "wait.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace lumora;
using lumora::test::fixture;
using lumora::test::wait;

namespace {

// The id also fills the name fields and the folder is passed twice, since these tests tell items
// apart by id and file only. The folder matters in book loop mode, which stays among items that
// share it.
BibleChapter localItem(const QString &id, const QString &folder, const QString &file,
                       const QString &chapnum = QStringLiteral("01"))
{
    return BibleChapter(id, id, folder, id, folder, chapnum, fixture(file));
}

// The path is empty and only the file id is set, so loading such an item has to go through the
// stream source. Tests that want it to open register a link under the same id, such as 42, before
// the load.
BibleChapter cloudItem(const QString &id, qint64 fileId, const QString &folder = QStringLiteral("Битие"))
{
    return BibleChapter(id, id, folder, id, folder, QStringLiteral("01"), QString(), fileId);
}

// A file URL takes the place of a web link, so the streaming path runs without a network and
// playerPath() still ends with the fixture's name.
QString linkTo(const QString &file) { return QUrl::fromLocalFile(fixture(file)).toString(); }

// The cast is unchecked. It holds only for handlers whose engine is an MpvEngine; with another
// engine the calls made through it would be undefined behaviour.
MpvEngine *mpv(BibleAudioHandler &h) { return static_cast<MpvEngine *>(h.engine()); }

} // namespace

// The class keeps no members: each test builds its own handler, so playlist, generation and
// callbacks start fresh. What does outlive a test is global, namely the log capture and the time
// factor, and init() and cleanup() look after those. Qt Test runs both around each data row as
// well.
class TestAudioHandler : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        test::startCapture();
        // The sleep timer tests shrink the factor and do not put it back, so it is reset here
        // before the next test runs.
        TimeScale::setFactor(1.0);
    }

    // Qt Test calls this even after a failed check has returned early from the test, so capturing
    // does not leak into the next one.
    void cleanup() { test::stopCapture(); }

    void loadOpensPausedAtTruncatedPosition()
    {
        BibleAudioHandler h;
        QList<int> indices;
        h.onIndexChanged = [&](int i) { indices << i; };
        h.setPlaylist({localItem(QStringLiteral("a"), QStringLiteral("Битие"), QStringLiteral("tone_20s.mp3"))},
                      PlaybackSource::bible);
        wait(h.loadChapter(0, 12.3456));
        QCOMPARE(indices, QList<int>{0});
        QCOMPARE(h.currentIndex(), 0);
        QVERIFY(!h.isStreaming());
        // 12.3456 s becomes 12345 ms with the fraction cut off. The 30 ms either way allow for
        // where the decoder lands.
        QTRY_VERIFY(qAbs(h.engine()->position() - 12345) <= 30);
        // Gives a player that started by mistake time to show it before the checks for silence.
        QTest::qWait(200);
        QVERIFY(!h.engine()->playing());
        QVERIFY(!h.isPlaying());
        wait(h.play());
        QTRY_VERIFY(h.isPlaying());
    }

    void currentItemTitles_data()
    {
        QTest::addColumn<PlaybackSource>("source");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("chapnum");
        QTest::addColumn<QString>("title");
        QTest::newRow("bible") << PlaybackSource::bible << QStringLiteral("Битие") << QStringLiteral("01")
                               << QStringLiteral("Битие 1 глава");
        // Bible titles join the book, the number without leading zeros and the word for chapter,
        // so "01" becomes 1 while "150" keeps its zero. For worship the chapnum field holds the
        // song's title and is shown alone, without the book.
        QTest::newRow("bible 150") << PlaybackSource::bible << QStringLiteral("Псалми") << QStringLiteral("150")
                                   << QStringLiteral("Псалми 150 глава");
        QTest::newRow("worship") << PlaybackSource::worship << QStringLiteral("Нови") << QStringLiteral("Велик си Ти")
                                 << QStringLiteral("Велик си Ти");
    }

    void currentItemTitles()
    {
        QFETCH(PlaybackSource, source);
        QFETCH(QString, book);
        QFETCH(QString, chapnum);
        QFETCH(QString, title);
        BibleAudioHandler h;
        QSignalSpy spy(&h, &BibleAudioHandler::currentItemChanged);
        h.setPlaylist({BibleChapter(QStringLiteral("x"), QStringLiteral("1"), book, QStringLiteral("n"), book, chapnum,
                                    fixture(QStringLiteral("tone_1s.mp3")))},
                      source);
        wait(h.loadChapter(0));
        QCOMPARE(h.currentItemTitle(), title);
        QCOMPARE(h.currentItemId(), QStringLiteral("x"));
        // Loading the same item again publishes a new record.
        wait(h.loadChapter(0));
        // The spy was attached before setPlaylist, so two signals for two loads also show that
        // setting the list publishes no item by itself.
        QCOMPARE(spy.count(), 2);
    }

    void loadLogsOneLine()
    {
        // No stream source is set, so the item cannot get a link. Only the first log line is
        // compared, which is written before the outcome is known; gen=1 marks the handler's first
        // load.
        BibleAudioHandler h;
        h.setPlaylist(
            {BibleChapter(QStringLiteral("id"), QStringLiteral("0005"), QStringLiteral("Битие"),
                          QStringLiteral("Битие 05"), QStringLiteral("Битие"), QStringLiteral("05"), QString(), 777)},
            PlaybackSource::worship);
        wait(h.loadChapter(0));
        QCOMPARE(test::capturedLog().first(),
                 QStringLiteral("[Handler] loadChapter idx=0 gen=1 source=PlaybackSource.worship isLocal=false "
                                "isPCloud=true fileId=777 name=Битие 05"));
    }

    void loadOutsideListDoesNothing_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("-1") << -1;
        // The list below has two items, so 2 is the first index past its end.
        QTest::newRow("length") << 2;
    }

    void loadOutsideListDoesNothing()
    {
        QFETCH(int, index);
        BibleAudioHandler h;
        int calls = 0;
        h.onIndexChanged = [&](int) { ++calls; };
        h.setPlaylist({localItem(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("tone_1s.mp3")),
                       localItem(QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("tone_1s.mp3"))},
                      PlaybackSource::bible);
        wait(h.loadChapter(index));
        QCOMPARE(calls, 0);
        QCOMPARE(h.currentIndex(), -1);
        // The generation stays at 0 and the log stays empty, so a bad index is turned away before
        // it counts as a load at all.
        QCOMPARE(h.generation(), 0);
        QVERIFY(!h.currentItem().has_value());
        QVERIFY(test::capturedLog().isEmpty());
    }

    void itemWithNowhereToComeFromKeepsEngine()
    {
        // The second item has neither a path nor a file id. It still becomes the current item, but
        // nothing is opened in its place, so the player keeps the file of the item before.
        BibleAudioHandler h;
        h.setPlaylist({localItem(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("tone_3s.mp3")),
                       BibleChapter(QStringLiteral("ghost"), QStringLiteral("2"), QStringLiteral("A"),
                                    QStringLiteral("ghost"), QStringLiteral("A"), QStringLiteral("02"))},
                      PlaybackSource::bible);
        wait(h.loadChapter(0));
        wait(h.loadChapter(1));
        QCOMPARE(h.currentIndex(), 1);
        QCOMPARE(h.currentItemId(), QStringLiteral("ghost"));
        QVERIFY(mpv(h)->playerPath().endsWith(QStringLiteral("tone_3s.mp3")));
    }

    void failedOpenIsLogged()
    {
        BibleAudioHandler h;
        h.setPlaylist(
            {BibleChapter(QStringLiteral("bad"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("bad"),
                          QStringLiteral("A"), QStringLiteral("1"), fixture(QStringLiteral("not_audio.mp3")))},
            PlaybackSource::bible);
        wait(h.loadChapter(0)); // never throws
        // The first line is the usual one for the load, the second the error. wait() coming back
        // normally shows that the error ended up in the log and not with the caller.
        QCOMPARE(test::capturedLog().size(), 2);
        QVERIFY(test::capturedLog().at(1).startsWith(QStringLiteral("[Handler] loadChapter ERROR: ")));
    }

    // The end of an item, by loop mode: which index is loaded next and
    // whether it plays.
    void endOfItem_data()
    {
        QTest::addColumn<PlayerLoopMode>("mode");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("expectedNext"); // -1: nothing loaded
        QTest::addColumn<int>("playlistEnds");
        // Indices 0, 1 and 3 are in folder A and index 2 is alone in B. In book mode the end of 1
        // therefore passes over 2 to reach 3, the end of 3 wraps to 0, and the end of 2 loads 2
        // again.
        const QStringList abba{QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")};
        QTest::newRow("none middle") << PlayerLoopMode::none << abba << 1 << 2 << 0;
        QTest::newRow("none last") << PlayerLoopMode::none << abba << 3 << -1 << 1;
        QTest::newRow("all last wraps") << PlayerLoopMode::all << abba << 3 << 0 << 0;
        QTest::newRow("book skips other folder") << PlayerLoopMode::book << abba << 1 << 3 << 0;
        QTest::newRow("book wraps in folder") << PlayerLoopMode::book << abba << 3 << 0 << 0;
        QTest::newRow("book single item folder") << PlayerLoopMode::book << abba << 2 << 2 << 0;
    }

    void endOfItem()
    {
        QFETCH(PlayerLoopMode, mode);
        QFETCH(QStringList, folders);
        QFETCH(int, start);
        QFETCH(int, expectedNext);
        QFETCH(int, playlistEnds);

        BibleAudioHandler h;
        ChapterList list;
        for (int i = 0; i < folders.size(); ++i)
            list << localItem(QStringLiteral("item%1").arg(i), folders.at(i), QStringLiteral("tone_1s.mp3"));
        h.setPlaylist(list, PlaybackSource::bible);
        h.setLoopMode(mode);
        // The first entry is the test's own load of the start item, so the load made by the
        // handler is the second one. Callbacks are set before loading so that neither is missed.
        QList<int> loads;
        int ends = 0;
        h.onIndexChanged = [&](int i) { loads << i; };
        h.onPlaylistEnd = [&] { ++ends; };

        wait(h.loadChapter(start));
        // At double speed the one-second tone ends after about half a second, well inside the
        // timeouts below.
        wait(h.setSpeed(2.0));
        wait(h.play());
        if (expectedNext >= 0) {
            QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 2, 5000);
            QCOMPARE(loads.at(1), expectedNext);
            // A load asked for by the test opens paused, but one that follows the end of an item
            // has to go on playing.
            QTRY_VERIFY(h.engine()->playing());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(ends, 1, 5000);
            // Leaves time for a load that wrongly follows the end of the list to appear.
            QTest::qWait(300);
            QCOMPARE(loads.size(), 1);
        }
        QCOMPARE(ends, playlistEnds);
    }

    void chapterModeRepeats()
    {
        BibleAudioHandler h;
        h.setPlaylist({localItem(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("tone_1s.mp3")),
                       localItem(QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("tone_1s.mp3"))},
                      PlaybackSource::bible);
        h.setLoopMode(PlayerLoopMode::chapter);
        int completions = 0;
        // Returning false leaves the end of the item to the handler, so this hook only counts.
        // Three ends with a single entry in loads show that the repeat does not report an index
        // change.
        h.onBeforeCompletion = [&] {
            ++completions;
            return false;
        };
        QList<int> loads;
        h.onIndexChanged = [&](int i) { loads << i; };
        wait(h.loadChapter(0));
        wait(h.setSpeed(2.5));
        wait(h.play());
        QTRY_COMPARE_WITH_TIMEOUT(completions, 3, 8000);
        QCOMPARE(loads, QList<int>{0});
        QTRY_VERIFY(h.engine()->playing());
    }

    void shuffleStaysInsideList()
    {
        BibleAudioHandler h;
        ChapterList list;
        for (int i = 0; i < 3; ++i)
            list << localItem(QStringLiteral("s%1").arg(i), QStringLiteral("A"), QStringLiteral("tone_1s.mp3"));
        h.setPlaylist(list, PlaybackSource::bible);
        h.setLoopMode(PlayerLoopMode::shuffle);
        QList<int> loads;
        h.onIndexChanged = [&](int i) { loads << i; };
        wait(h.loadChapter(0));
        wait(h.setSpeed(2.5));
        wait(h.play());
        QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 2, 5000);
        // The choice is random, so only its range can be checked. Index 0 again is accepted too.
        QVERIFY(loads.at(1) >= 0 && loads.at(1) < 3);
    }

    void beforeCompletionTakesOver()
    {
        BibleAudioHandler h;
        h.setPlaylist({localItem(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("tone_1s.mp3")),
                       localItem(QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("tone_1s.mp3"))},
                      PlaybackSource::bible);
        h.setLoopMode(PlayerLoopMode::all);
        int asked = 0;
        int ends = 0;
        // Returning true means the caller has dealt with the end. The handler must then neither
        // load item 1, as loop mode all would have it do, nor report the end of the playlist.
        h.onBeforeCompletion = [&] {
            ++asked;
            return true;
        };
        h.onPlaylistEnd = [&] { ++ends; };
        QList<int> loads;
        h.onIndexChanged = [&](int i) { loads << i; };
        wait(h.loadChapter(0));
        wait(h.setSpeed(2.0));
        wait(h.play());
        QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 5000);
        QTest::qWait(400);
        QCOMPARE(loads, QList<int>{0});
        QCOMPARE(ends, 0);
        QCOMPARE(asked, 1);
    }

    void usersPickBeatsAutomaticNext()
    {
        BibleAudioHandler h;
        test::FakeStreamSource source;
        source.links.insert(42, linkTo(QStringLiteral("tone_5s.mp3")));
        // The link takes 600 ms, long enough for the user's pick to come in between. The 900 ms
        // wait further down outlasts it, so a late answer that still opened its item would be
        // caught.
        source.delayMs.insert(42, 600);
        h.setStreamSource(&source);
        h.setPlaylist({localItem(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("tone_1s.mp3")),
                       cloudItem(QStringLiteral("slow"), 42),
                       localItem(QStringLiteral("c"), QStringLiteral("A"), QStringLiteral("tone_3s.mp3"))},
                      PlaybackSource::bible);
        wait(h.loadChapter(0));
        wait(h.setSpeed(2.0));
        wait(h.play());
        // The automatic load of item 1 waits for its link; the user picks item 2.
        QTRY_COMPARE_WITH_TIMEOUT(source.asked.size(), 1, 5000);
        wait(h.loadChapter(2));
        QTest::qWait(900);
        QCOMPARE(h.currentIndex(), 2);
        QVERIFY(mpv(h)->playerPath().endsWith(QStringLiteral("tone_3s.mp3")));
        // The pick was loaded but not played, so it stays paused: the wish to play belonged to the
        // automatic load it replaced. That load must not start a copy of its stream either.
        QVERIFY(!h.engine()->playing());
        QVERIFY(source.copiesStarted.isEmpty());
    }

    void skipsNeverWrap()
    {
        BibleAudioHandler h;
        h.setPlaylist({localItem(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("tone_1s.mp3")),
                       localItem(QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("tone_2s.mp3"))},
                      PlaybackSource::bible);
        // Loop mode all governs the end of an item only; skipping by hand stops at both ends of
        // the list even so.
        h.setLoopMode(PlayerLoopMode::all);
        wait(h.skipToPrevious()); // from -1: nothing
        QCOMPARE(h.currentIndex(), -1);
        wait(h.skipToNext()); // from -1: the first item
        QCOMPARE(h.currentIndex(), 0);
        QTRY_VERIFY(h.engine()->playing());
        wait(h.skipToNext());
        QCOMPARE(h.currentIndex(), 1);
        wait(h.skipToNext()); // last: nothing
        QCOMPARE(h.currentIndex(), 1);
        // The generation counts loads that really began: items 0 and 1 make 2, and the skip past
        // the last adds none. Going back to 0 makes it 3, and the skip before the first leaves it
        // there.
        QCOMPARE(h.generation(), 2);
        wait(h.skipToPrevious());
        QCOMPARE(h.currentIndex(), 0);
        wait(h.skipToPrevious());
        QCOMPARE(h.generation(), 3);
    }

    void seekRelative_data()
    {
        QTest::addColumn<qint64>("fromMs");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<qint64>("expectedMs");
        // 4 s less 10 s would be -6 s, which is held at 0.
        QTest::newRow("back past zero") << qint64(4000) << -10 << qint64(0);
        QTest::newRow("back") << qint64(15000) << -10 << qint64(5000);
        QTest::newRow("forward") << qint64(4000) << 10 << qint64(14000);
    }

    void seekRelative()
    {
        QFETCH(qint64, fromMs);
        QFETCH(int, seconds);
        QFETCH(qint64, expectedMs);
        BibleAudioHandler h;
        h.setPlaylist({localItem(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("tone_20s.mp3"))},
                      PlaybackSource::bible);
        wait(h.loadChapter(0, double(fromMs) / 1000.0));
        // The start position has to be reached first, because the relative seek counts from where
        // the player is.
        QTRY_VERIFY(qAbs(h.engine()->position() - fromMs) <= 30);
        wait(h.seekRelative(seconds));
        QTRY_VERIFY2(qAbs(h.engine()->position() - expectedMs) <= 30,
                     qPrintable(QString::number(h.engine()->position())));
    }

    // The item before plays at 2 s when another item is loaded whose link
    // is slow; the user seeks while the link is awaited. The item before
    // does not move, and the new item opens where the seeks put it.
    void seeksWhileTheLinkIsAwaitedMoveTheNewItem_data()
    {
        QTest::addColumn<double>("startSeconds"); // where the load was asked to start
        QTest::addColumn<QStringList>("seeks"); // "to:<ms>" or "by:<seconds>"
        QTest::addColumn<qint64>("expectedMs");
        QTest::newRow("a seek") << 0.0 << QStringList{QStringLiteral("to:7000")} << qint64(7000);
        QTest::newRow("ten seconds on") << 5.0 << QStringList{QStringLiteral("by:10")} << qint64(15000);
        // 5 s less 10 s falls below zero and is held at 0, as for an item already open.
        QTest::newRow("ten seconds back, past its start") << 5.0 << QStringList{QStringLiteral("by:-10")} << qint64(0);
        // The second seek builds on the first: 3 s and 10 s make 13 s. Counting from the player's
        // own position of 2 s would give 12 s.
        QTest::newRow("a seek, then ten seconds on")
            << 0.0 << QStringList{QStringLiteral("to:3000"), QStringLiteral("by:10")} << qint64(13000);
        // Zero is a real target here and must replace the 9 s start, not be taken for no seek at
        // all.
        QTest::newRow("back to its start") << 9.0 << QStringList{QStringLiteral("to:0")} << qint64(0);
    }

    void seeksWhileTheLinkIsAwaitedMoveTheNewItem()
    {
        QFETCH(double, startSeconds);
        QFETCH(QStringList, seeks);
        QFETCH(qint64, expectedMs);
        BibleAudioHandler h;
        test::FakeStreamSource source;
        source.links.insert(42, linkTo(QStringLiteral("tone_60s.mp3")));
        h.setStreamSource(&source);
        h.setPlaylist({localItem(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("tone_20s.mp3")),
                       cloudItem(QStringLiteral("slow"), 42)},
                      PlaybackSource::bible);
        wait(h.loadChapter(0, 2.0));
        QTRY_VERIFY(qAbs(h.engine()->position() - 2000) <= 30);

        source.holdLinks = true;
        // The task is kept, not awaited: it runs up to the held link and stops there. Awaiting it
        // here would never return, because the links are released further down.
        auto loading = h.loadChapter(1, startSeconds);
        QTRY_COMPARE(source.asked.size(), 1);
        for (const QString &seek : seeks) {
            if (seek.startsWith(QStringLiteral("to:")))
                wait(h.seek(seek.mid(3).toLongLong()));
            else
                wait(h.seekRelative(seek.mid(3).toInt()));
        }
        // The pending start already reflects the seeks while the link is still missing.
        QCOMPARE(h.newestLoadStartSeconds(), double(expectedMs) / 1000.0);
        // A round trip to libmpv: a seek sent to the item before is done.
        wait(h.setSpeed(1.0));
        QVERIFY(mpv(h)->playerPath().endsWith(QStringLiteral("tone_20s.mp3")));
        // The first item was loaded but never played, so it rests at 2000 ms, and any other
        // position would mean a seek had reached it. The player itself is asked, not the engine's
        // last report.
        QVERIFY2(qAbs(mpv(h)->playerPosition() - 2000) <= 30, qPrintable(QString::number(mpv(h)->playerPosition())));

        source.releaseLinks();
        wait(std::move(loading));
        QVERIFY(mpv(h)->playerPath().endsWith(QStringLiteral("tone_60s.mp3")));
        QTRY_VERIFY2(qAbs(h.engine()->position() - expectedMs) <= 30,
                     qPrintable(QString::number(h.engine()->position())));
        QVERIFY(!h.engine()->playing());
    }

    // A load that nobody is to play (the restore's, opening its item paused
    // at the saved second) waits for its link; play is pressed meanwhile.
    // The item the engine still holds stays silent, and the play is for the
    // item on its way: it plays once open, unless a pause came after.
    void aPlayWhileAnUnplayedLoadWaitsIsForItsItem_data()
    {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<bool>("plays");
        QTest::newRow("play") << QStringList{QStringLiteral("play")} << true;
        QTest::newRow("play, pause") << QStringList{QStringLiteral("play"), QStringLiteral("pause")} << false;
        QTest::newRow("play, pause, play")
            << QStringList{QStringLiteral("play"), QStringLiteral("pause"), QStringLiteral("play")} << true;
    }

    void aPlayWhileAnUnplayedLoadWaitsIsForItsItem()
    {
        QFETCH(QStringList, presses);
        QFETCH(bool, plays);
        BibleAudioHandler h;
        test::FakeStreamSource source;
        source.links.insert(42, linkTo(QStringLiteral("tone_60s.mp3")));
        h.setStreamSource(&source);
        h.setPlaylist({localItem(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("tone_20s.mp3")),
                       cloudItem(QStringLiteral("slow"), 42)},
                      PlaybackSource::bible);
        wait(h.loadChapter(0, 2.0));

        source.holdLinks = true;
        auto loading = h.loadChapter(1, 30.0);
        QTRY_COMPARE(source.asked.size(), 1);
        for (const QString &press : presses)
            wait(press == QLatin1String("play") ? h.play() : h.pause());
        // The wish to play is remembered apart from the engine, and the latest press decides it:
        // play then pause leaves none.
        QCOMPARE(h.playPending(), plays);
        wait(h.setSpeed(1.0));
        QVERIFY(mpv(h)->playerPath().endsWith(QStringLiteral("tone_20s.mp3")));
        QVERIFY2(mpv(h)->playerPaused(), "the item before sounds under the new one's name");

        source.releaseLinks();
        wait(std::move(loading));
        QVERIFY(mpv(h)->playerPath().endsWith(QStringLiteral("tone_60s.mp3")));
        if (plays) {
            QTRY_VERIFY(h.engine()->playing());
            // Going past 30000 ms shows both that the item opened at its 30 s start and that it is
            // moving.
            QTRY_VERIFY(h.engine()->position() > 30000);
            QVERIFY(!h.playPending());
        } else {
            // Waits for another answer from libmpv, so a play sent by mistake would have taken
            // effect before the pause is checked.
            wait(h.setSpeed(1.0));
            QVERIFY(mpv(h)->playerPaused());
            QVERIFY(!h.engine()->playing());
        }
    }

    void sleepTimerPausesOnce()
    {
        TimeScale::setFactor(0.005); // a minute lasts 300 ms
        BibleAudioHandler h;
        h.setPlaylist({localItem(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("tone_20s.mp3"))},
                      PlaybackSource::bible);
        int fired = 0;
        h.onSleepTimerFired = [&] { ++fired; };
        wait(h.loadChapter(0));
        wait(h.play());
        QTRY_VERIFY(h.engine()->playing());
        h.setSleepTimer(2);
        QTest::qWait(300);
        // Two minutes last 600 ms here. The first timer would fire at 600 ms, but this call at 300
        // ms moves that to about 900 ms. The check at about 700 ms falls between the two, so it
        // fails if the old timer is still running.
        h.setSleepTimer(2); // replaced: counted from now
        QTest::qWait(400);
        QCOMPARE(fired, 0);
        QVERIFY(h.engine()->playing());
        QTRY_COMPARE_WITH_TIMEOUT(fired, 1, 3000);
        QVERIFY(!h.engine()->playing());
        QVERIFY(!h.hasSleepTimer());
        // Longer than the whole timer, so one that repeated would fire a second time.
        QTest::qWait(700);
        QCOMPARE(fired, 1);
    }

    void sleepTimerCancelled_data()
    {
        QTest::addColumn<bool>("viaZero");
        QTest::newRow("setSleepTimer(0)") << true;
        QTest::newRow("cancelSleepTimer") << false;
    }

    void sleepTimerCancelled()
    {
        QFETCH(bool, viaZero);
        TimeScale::setFactor(0.005);
        BibleAudioHandler h;
        int fired = 0;
        h.onSleepTimerFired = [&] { ++fired; };
        h.setSleepTimer(1);
        QVERIFY(h.hasSleepTimer());
        if (viaZero)
            h.setSleepTimer(0);
        else
            h.cancelSleepTimer();
        QVERIFY(!h.hasSleepTimer());
        // One minute lasts 300 ms at this factor, so a timer that was still alive would have fired
        // by now.
        QTest::qWait(700);
        QCOMPARE(fired, 0);
    }

    void sessionStateFollowsEngine()
    {
        BibleAudioHandler h;
        QSignalSpy spy(&h, &BibleAudioHandler::sessionStateChanged);
        h.setPlaylist({localItem(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("tone_5s.mp3"))},
                      PlaybackSource::bible);
        wait(h.loadChapter(0));
        wait(h.play());
        QTRY_VERIFY(h.isPlaying());
        QTRY_VERIFY(spy.count() > 3); // every position report is a fresh publication
        wait(h.pause());
        QTRY_VERIFY(!h.isPlaying());
        QCOMPARE(spy.last().at(0).toBool(), false);
    }

    void isPlayingAgreesWithLastPublication()
    {
        BibleAudioHandler h;
        // Empty until the first publication, so an engine change seen before the handler has
        // published anything counts as a mismatch.
        std::optional<bool> published;
        int mismatches = 0;
        int engineChanges = 0;
        connect(&h, &BibleAudioHandler::sessionStateChanged, &h, [&](bool playing) {
            published = playing;
            if (h.isPlaying() != playing)
                ++mismatches;
        });
        // Listeners of the engine itself must not see the handler ahead of
        // or behind what it has published.
        connect(h.engine(), &PlaybackEngine::playingChanged, &h, [&](bool) {
            ++engineChanges;
            if (!published || h.isPlaying() != *published)
                ++mismatches;
        });
        QVERIFY(!h.isPlaying());
        h.setPlaylist({localItem(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("tone_5s.mp3"))},
                      PlaybackSource::bible);
        wait(h.loadChapter(0));
        wait(h.play());
        QTRY_VERIFY(h.isPlaying());
        wait(h.pause());
        QTRY_VERIFY(!h.isPlaying());
        // Needs at least the start and the pause to have been seen; without any engine change the
        // mismatch count would be zero for no reason.
        QVERIFY(engineChanges >= 2);
        QVERIFY(published && !*published);
        QCOMPARE(mismatches, 0);
    }
};

// Runs the tests under a QCoreApplication, which gives the event loop that signals and timers need
// without a display. The moc include has to follow because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(TestAudioHandler)
#include "test_audio_handler.moc"
