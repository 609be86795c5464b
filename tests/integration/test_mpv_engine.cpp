/*
 * Opens short fixture tones in an MpvEngine and checks both what the engine signals and what the
 * player behind it holds. Calls return tasks that wait() runs to their end, while state, position
 * and duration may follow later through the event loop; that is why many checks poll with the QTRY
 * macros after the wait. Fixed pauses stand where something must not happen. No engine is shared
 * between tests, but the hold on starts is static and reaches beyond a single engine, so it has to
 * be released again.
 */
#include "audio/mpv_engine.h"
#include "test_env.h"
#include "wait.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <qcorotask.h>

using namespace lumora;
using lumora::test::fixture;
using lumora::test::wait;

namespace {
// Turns the recorded signals into a plain list in the order they were sent, so tests can ask how
// it starts or how often a state occurs.
QList<EngineProcessingState> states(const QSignalSpy &spy)
{
    QList<EngineProcessingState> out;
    for (const auto &args : spy)
        out << args.at(0).value<EngineProcessingState>();
    return out;
}
} // namespace

class TestMpvEngine : public QObject
{
    Q_OBJECT

private slots:
    void opensPausedAndPlaysOnlyOnPlay()
    {
        MpvEngine engine;
        // The spies are connected before the open, since loading may be signalled while
        // setFilePath is still running.
        QSignalSpy stateSpy(&engine, &PlaybackEngine::processingStateChanged);
        QSignalSpy playingSpy(&engine, &PlaybackEngine::playingChanged);
        QSignalSpy positionSpy(&engine, &PlaybackEngine::positionChanged);

        wait(engine.setFilePath(fixture(QStringLiteral("tone_3s.mp3"))));
        // The open may return while the file is still loading or when it is already ready; both
        // are right. The poll after it waits for the final state.
        QCOMPARE(engine.processingState() == EngineProcessingState::loading
                     || engine.processingState() == EngineProcessingState::ready,
                 true);
        QTRY_COMPARE(engine.processingState(), EngineProcessingState::ready);
        QVERIFY(states(stateSpy).startsWith(EngineProcessingState::loading));
        // Nothing signals that playback did not start, so the test gives it 300 ms. Had it
        // started, the position would be well past the 50 ms allowed below.
        QTest::qWait(300);
        QVERIFY(!engine.playing());
        QCOMPARE(playingSpy.count(), 0);
        QVERIFY(engine.position() < 50);
        // The duration can arrive after the ready state, so it is polled. The 100 ms either way
        // leave room for an encoded length that is not exactly 3 s.
        QTRY_VERIFY(engine.duration() > 2900 && engine.duration() < 3100);

        wait(engine.play());
        QTRY_VERIFY(engine.playing());
        QTRY_VERIFY(engine.position() > 200);
        // Repeated positions are not reported twice in a row.
        for (int i = 1; i < positionSpy.count(); ++i)
            QVERIFY(positionSpy.at(i).at(0) != positionSpy.at(i - 1).at(0));
        wait(engine.pause());
        QTRY_VERIFY(!engine.playing());
    }

    void secondCompletionAfterSeekingBack()
    {
        MpvEngine engine;
        QSignalSpy stateSpy(&engine, &PlaybackEngine::processingStateChanged);
        wait(engine.setFilePath(fixture(QStringLiteral("tone_1s.mp3"))));
        // Double speed brings the one-second tone to its end in about half a second.
        wait(engine.setSpeed(2.0));
        wait(engine.play());
        QTRY_COMPARE_WITH_TIMEOUT(engine.processingState(), EngineProcessingState::completed, 5000);
        QTRY_COMPARE(states(stateSpy).count(EngineProcessingState::completed), 1);
        // Sitting at the end reports nothing more.
        QTest::qWait(300);
        QCOMPARE(states(stateSpy).count(EngineProcessingState::completed), 1);

        // Completion is reported once per run to the end, and seeking back has to make it possible
        // again.
        wait(engine.seek(0));
        wait(engine.play());
        // The count is polled, not the state: the state could still be the completed one of the
        // first run, and the check would pass too early.
        QTRY_COMPARE_WITH_TIMEOUT(states(stateSpy).count(EngineProcessingState::completed), 2, 5000);
    }

    void seekTruncatesToMilliseconds()
    {
        MpvEngine engine;
        wait(engine.setFilePath(fixture(QStringLiteral("tone_20s.mp3"))));
        wait(engine.seek(12345));
        // The position may follow the seek a little later and need not hit the millisecond, so
        // anything from 12315 to 12375 is accepted.
        QTRY_VERIFY(qAbs(engine.position() - 12345) <= 30);
        QVERIFY(!engine.playing());
    }

    void initialPosition_data()
    {
        QTest::addColumn<qint64>("initialMs");
        QTest::addColumn<qint64>("expectedMs");
        QTest::newRow("default does not seek") << qint64(0) << qint64(0);
        QTest::newRow("9.5 s") << qint64(9500) << qint64(9500);
    }

    void initialPosition()
    {
        QFETCH(qint64, initialMs);
        QFETCH(qint64, expectedMs);
        MpvEngine engine;
        const QString url = QUrl::fromLocalFile(fixture(QStringLiteral("tone_20s.mp3"))).toString();
        wait(engine.setUrl(url, initialMs));
        // Polling would not do for the row that starts at 0, where the position is right from the
        // beginning. The pause gives an unwanted seek time to show.
        QTest::qWait(200);
        QVERIFY2(qAbs(engine.position() - expectedMs) <= 30, qPrintable(QString::number(engine.position())));
        QVERIFY(!engine.playing());
    }

    // The engine takes 0 to 1 and the player 0 to 100: 1.7 is held at 1 and becomes 100, -0.2
    // becomes 0, and 0.35 passes through as 35.
    void volumeIsClamped_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<double>("player");
        QTest::newRow("above one") << 1.7 << 100.0;
        QTest::newRow("below zero") << -0.2 << 0.0;
        QTest::newRow("inside") << 0.35 << 35.0;
    }

    void volumeIsClamped()
    {
        QFETCH(double, volume);
        QFETCH(double, player);
        MpvEngine engine;
        wait(engine.setVolume(volume));
        QCOMPARE(engine.playerVolume(), player);
    }

    // One path does not exist, the other exists but holds no audio, so the second failure can be
    // found only by trying to read the file.
    void openFailureReachesCaller_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/none.mp3");
        QTest::newRow("not audio") << fixture(QStringLiteral("not_audio.mp3"));
    }

    void openFailureReachesCaller()
    {
        QFETCH(QString, path);
        MpvEngine engine;
        bool failed = false;
        try {
            // The failure has to come out of the awaited task as an EngineError. An exception of
            // another type is not caught here and would not count.
            wait(engine.setFilePath(path));
        } catch (const EngineError &) {
            failed = true;
        }
        QVERIFY(failed);
        // The engine stays usable after a failed open.
        wait(engine.setFilePath(fixture(QStringLiteral("tone_1s.mp3"))));
        QTRY_COMPARE(engine.processingState(), EngineProcessingState::ready);
    }

    void newItemOpensPausedAfterPlaying()
    {
        MpvEngine engine;
        wait(engine.setFilePath(fixture(QStringLiteral("tone_5s.mp3"))));
        wait(engine.play());
        QTRY_VERIFY(engine.playing());
        // The player is running when the next item is opened. The new item must not inherit that:
        // it has to stand still at its beginning until play is called.
        wait(engine.setFilePath(fixture(QStringLiteral("tone_3s.mp3"))));
        QTRY_VERIFY(!engine.playing());
        QTest::qWait(300);
        QVERIFY(engine.position() < 50);
        QVERIFY(engine.playerPath().endsWith(QStringLiteral("tone_3s.mp3")));
    }

    // The player starts beside the caller: what is asked at once waits for
    // the start and reaches the player in the order asked.
    void commandsAskedAtOnceKeepTheirOrder()
    {
        MpvEngine engine;
        // The tasks are kept without being awaited, so five requests are under way before the
        // event loop has run. QCoro tasks begin when they are called, which makes the order of
        // these lines the order asked.
        QCoro::Task<> first = engine.setFilePath(fixture(QStringLiteral("tone_3s.mp3")));
        QCoro::Task<> faster = engine.setSpeed(1.5);
        QCoro::Task<> second = engine.setFilePath(fixture(QStringLiteral("tone_1s.mp3")));
        QCoro::Task<> slower = engine.setSpeed(1.25);
        QCoro::Task<> quieter = engine.setVolume(0.3);
        try {
            wait(std::move(first));
        } catch (const EngineError &) {
            // The second open may replace the first before it is open.
        }
        wait(std::move(faster));
        wait(std::move(second));
        wait(std::move(slower));
        wait(std::move(quieter));
        // Each setting was asked for with a different earlier or later value, so the result shows
        // the order: had the two speeds changed places, 1.5 would stand here.
        QCOMPARE(engine.playerSpeed(), 1.25);
        QCOMPARE(engine.playerVolume(), 30.0);
        QVERIFY(engine.playerPath().endsWith(QStringLiteral("tone_1s.mp3")));
        QTRY_COMPARE(engine.processingState(), EngineProcessingState::ready);
    }

    // Released before its start has finished: what waited fails, nothing is
    // sent to a player going away, and the release does not hang.
    void releasedWhileStarting()
    {
        // The engine is held by pointer so that it can be destroyed in mid-test, after the waiting
        // tasks have failed.
        auto engine = std::make_unique<MpvEngine>();
        QCoro::Task<> open = engine->setFilePath(fixture(QStringLiteral("tone_1s.mp3")));
        QCoro::Task<> louder = engine->setVolume(0.5);
        engine->dispose();
        QVERIFY_THROWS_EXCEPTION(EngineError, wait(std::move(open)));
        QVERIFY_THROWS_EXCEPTION(EngineError, wait(std::move(louder)));
        // An empty path shows that the waiting open did not reach the player.
        QCOMPARE(engine->playerPath(), QString());
        engine.reset();
        // A second engine made and dropped at once leaves nothing behind.
        {
            MpvEngine quick;
        }
    }

    // The program holds the players' start until its first frame: what is
    // asked meanwhile waits and reaches the player, in order, once released.
    void heldStartWaitsForRelease()
    {
        // The hold is static and has to be set before the engine is constructed, because
        // construction is what begins the start.
        MpvEngine::holdStarts();
        // A failed check returns from the test at once. Without this guard the starts would stay
        // held and later engines would wait. When the test passes, the release happens twice,
        // which has to remain allowed.
        const auto releaseAnyway = qScopeGuard([] { MpvEngine::releaseStarts(); });
        MpvEngine engine;
        QCoro::Task<> open = engine.setFilePath(fixture(QStringLiteral("tone_1s.mp3")));
        QCoro::Task<> quieter = engine.setVolume(0.4);
        // A short look that proves nothing is sent while held (the hold
        // itself lasts seconds at most).
        QTest::qWait(200);
        // Both tasks must still be open after the pause: neither done nor failed, just waiting.
        QVERIFY(!open.isReady());
        QVERIFY(!quieter.isReady());
        MpvEngine::releaseStarts();
        wait(std::move(open));
        wait(std::move(quieter));
        QCOMPARE(engine.playerVolume(), 40.0);
        QVERIFY(engine.playerPath().endsWith(QStringLiteral("tone_1s.mp3")));
    }

    void callsAfterDisposeFail()
    {
        MpvEngine engine;
        // After dispose the object still exists and may be called. Such calls must end with an
        // error and not wait for a player that is gone.
        engine.dispose();
        QVERIFY_THROWS_EXCEPTION(EngineError, wait(engine.play()));
        QVERIFY_THROWS_EXCEPTION(EngineError, wait(engine.setFilePath(fixture(QStringLiteral("tone_1s.mp3")))));
    }
};

QTEST_GUILESS_MAIN(TestMpvEngine)
#include "test_mpv_engine.moc"
