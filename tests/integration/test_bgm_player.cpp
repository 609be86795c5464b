#include "audio/bgm_player.h"
#include "audio/mpv_engine.h"
#include "fake_stream_source.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "test_engine.h"
#include "test_env.h"
#include "wait.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <optional>

using namespace lumora;
using lumora::test::FakeStreamSource;
using lumora::test::fixture;
using lumora::test::wait;

namespace {

BibleChapter track(const QString &id, qint64 fileId)
{
    return BibleChapter(id, id, QStringLiteral("Инструментали"), id, QStringLiteral("Инструментали"), id, QString(),
                        fileId);
}

QString openedPath(BgmPlayer &p) { return static_cast<MpvEngine *>(p.engine())->playerPath(); }

// A player in hermetic folders, initialised and switched on.
struct SwitchedOn
{
    SwitchedOn()
    {
        wait(player.init(&prefs));
        wait(player.setEnabled(true));
    }
    test::TestEnv env;
    SettingsStore prefs;
    BgmPlayer player;
};

// A background player on the test engine, with track "a" (file id 1) whose
// link takes the given time, and track "b" (2) whose link comes at once.
// The list is set before the source, so that no link is fetched ahead.
struct SlowLink
{
    explicit SlowLink(int delayMs, bool switchedOn = true)
        : engine(new test::TestEngine)
        , player(std::unique_ptr<PlaybackEngine>(engine))
    {
        wait(player.init(&prefs));
        if (switchedOn)
            wait(player.setEnabled(true));
        source.links.insert(1, QStringLiteral("http://a"));
        source.links.insert(2, QStringLiteral("http://b"));
        source.delayMs.insert(1, delayMs);
        player.setOnlineList({track(QStringLiteral("a"), 1), track(QStringLiteral("b"), 2)});
        player.setStreamSource(&source);
    }
    test::TestEnv env;
    SettingsStore prefs;
    test::TestEngine *engine;
    BgmPlayer player;
    FakeStreamSource source;
};

} // namespace

class TestBgmPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initReadsSettings()
    {
        test::TestEnv env;
        SettingsStore prefs;
        prefs.setBool(SettingsKeys::bgmEnabled, true);
        prefs.setDouble(SettingsKeys::bgmVolume, 0.4);
        BgmPlayer p;
        wait(p.init(&prefs));
        QVERIFY(p.enabled());
        QCOMPARE(p.volume(), 0.4);
        QCOMPARE(static_cast<MpvEngine *>(p.engine())->playerVolume(), 40.0);

        SettingsStore fresh(env.root() + QStringLiteral("/other.ini"));
        BgmPlayer q;
        wait(q.init(&fresh));
        QVERIFY(!q.enabled());
        QCOMPARE(q.volume(), 0.15);
        wait(q.setEnabled(true));
        wait(q.setVolume(1.5));
        QVERIFY(fresh.boolValue(SettingsKeys::bgmEnabled));
        QCOMPARE(fresh.doubleValue(SettingsKeys::bgmVolume), 1.0);
    }

    void followsTheMainPlayer()
    {
        SwitchedOn on;
        BgmPlayer &p = on.player;
        p.setLocalUris({fixture(QStringLiteral("tone_20s.mp3"))});

        wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
        QTRY_VERIFY(p.isCurrentlyPlaying());
        QTRY_VERIFY(p.engine()->position() > 300);

        wait(p.syncWithMainPlayer(false, PlaybackSource::bible));
        QTRY_VERIFY(!p.isCurrentlyPlaying());
        const qint64 pausedAt = p.engine()->position();

        // Resumes where it was: the track is not opened again.
        wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
        QTRY_VERIFY(p.isCurrentlyPlaying());
        QVERIFY(p.engine()->position() >= pausedAt);

        // A worship song pauses it, and it stays paused.
        wait(p.syncWithMainPlayer(true, PlaybackSource::worship));
        QTRY_VERIFY(!p.isCurrentlyPlaying());
        QTest::qWait(200);
        QVERIFY(!p.isCurrentlyPlaying());
    }

    void handPauseSurvivesMainResumeUntilSwitchedOffAndOn()
    {
        SwitchedOn on;
        BgmPlayer &p = on.player;
        p.setLocalUris({fixture(QStringLiteral("tone_20s.mp3"))});
        wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
        QTRY_VERIFY(p.isCurrentlyPlaying());

        wait(p.togglePause());
        QTRY_VERIFY(!p.isCurrentlyPlaying());
        QVERIFY(p.userPaused());
        wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
        QTest::qWait(200);
        QVERIFY(!p.isCurrentlyPlaying());

        wait(p.setEnabled(false));
        wait(p.setEnabled(true));
        QVERIFY(!p.userPaused());
        wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
        QTRY_VERIFY(p.isCurrentlyPlaying());
    }

    void disabledDoesNothing()
    {
        test::TestEnv env;
        SettingsStore prefs;
        BgmPlayer p;
        wait(p.init(&prefs));
        p.setLocalUris({fixture(QStringLiteral("tone_5s.mp3"))});
        wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
        wait(p.togglePause());
        QTest::qWait(200);
        QVERIFY(!p.isCurrentlyPlaying());
        QVERIFY(openedPath(p).isEmpty());
    }

    void lastTrackWrapsToFirst()
    {
        SwitchedOn on;
        BgmPlayer &p = on.player;
        FakeStreamSource source;
        source.streamCopies.insert(QStringLiteral("a"), fixture(QStringLiteral("tone_1s.mp3")));
        source.streamCopies.insert(QStringLiteral("b"), fixture(QStringLiteral("tone_2s.mp3")));
        p.setStreamSource(&source);
        p.setOnlineList({track(QStringLiteral("a"), 1), track(QStringLiteral("b"), 2)});
        QCOMPARE(p.currentIndex(), 0);
        wait(p.playTrack(1));
        QVERIFY(openedPath(p).endsWith(QStringLiteral("tone_2s.mp3")));
        wait(p.engine()->setSpeed(3.0));
        QTRY_COMPARE_WITH_TIMEOUT(p.currentIndex(), 0, 5000);
        QTRY_VERIFY(openedPath(p).endsWith(QStringLiteral("tone_1s.mp3")));
        QTRY_VERIFY(p.isCurrentlyPlaying());
    }

    void onlineTrackPrefersDownloadThenCopyThenStream()
    {
        SwitchedOn on;
        BgmPlayer &p = on.player;
        FakeStreamSource source;
        source.links.insert(1, QUrl::fromLocalFile(fixture(QStringLiteral("tone_5s.mp3"))).toString());
        p.setStreamSource(&source);
        p.setOnlineList({track(QStringLiteral("a"), 1)});
        QTRY_COMPARE(p.urlCacheSize(), 1); // links are fetched ahead
        const int askedAhead = int(source.asked.size());

        wait(p.playTrack(0));
        QVERIFY(openedPath(p).endsWith(QStringLiteral("tone_5s.mp3")));
        QCOMPARE(source.copiesStarted.size(), 1);
        QCOMPARE(source.asked.size(), askedAhead); // the cached link served

        source.streamCopies.insert(QStringLiteral("a"), fixture(QStringLiteral("tone_3s.mp3")));
        wait(p.playTrack(0));
        QVERIFY(openedPath(p).endsWith(QStringLiteral("tone_3s.mp3")));

        source.downloaded.insert(QStringLiteral("a"), fixture(QStringLiteral("tone_2s.mp3")));
        wait(p.playTrack(0));
        QVERIFY(openedPath(p).endsWith(QStringLiteral("tone_2s.mp3")));
        QCOMPARE(source.decryptions, 1);
    }

    void localListTakesPriorityUntilCleared()
    {
        BgmPlayer p;
        FakeStreamSource source;
        p.setStreamSource(&source);
        QSignalSpy lists(&p, &BgmPlayer::listsChanged);
        p.setOnlineList({track(QStringLiteral("a"), 1), track(QStringLiteral("b"), 2)});
        QVERIFY(p.isOnline());
        wait(p.playTrack(1));
        QCOMPARE(p.currentIndex(), 1);

        p.setLocalUris({fixture(QStringLiteral("tone_1s.mp3")), fixture(QStringLiteral("tone_2s.mp3")),
                        fixture(QStringLiteral("tone_3s.mp3"))});
        QVERIFY(!p.isOnline());
        QVERIFY(p.preferLocal());
        QCOMPARE(p.currentIndex(), 0);
        QCOMPARE(p.localTracks().size(), 3);

        // A fresh online list while the local one is preferred is only kept.
        p.setOnlineList({track(QStringLiteral("c"), 3)});
        QVERIFY(!p.isOnline());
        QCOMPARE(p.pcloudTracks().size(), 1);

        p.clearLocalPreference();
        QVERIFY(p.isOnline());
        QCOMPARE(p.currentIndex(), 0);
        QVERIFY(p.localTracks().isEmpty());
        QCOMPARE(lists.count(), 4);

        p.setLocalUris({});
        QVERIFY(!p.isOnline());
        QCOMPARE(p.currentIndex(), -1);
    }

    // The user picks track A, whose link is slow, then track B: B stays.
    void secondPickWhileTheFirstLinkIsSlowPlaysTheSecond()
    {
        SlowLink slow(300, false);
        BgmPlayer &p = slow.player;
        test::TestEngine *engine = slow.engine;
        FakeStreamSource &source = slow.source;

        auto first = p.playTrack(0);
        wait(p.playTrack(1));
        wait(std::move(first));
        QCOMPARE(p.currentIndex(), 1);
        QCOMPARE(engine->current(), QStringLiteral("http://b"));
        QCOMPARE(engine->opened, QStringList{QStringLiteral("http://b")});
        QCOMPARE(engine->plays, 1);
        QCOMPARE(source.copiesStarted, QList<QString>{QStringLiteral("http://b")});
        // The load that lost gave up after its wait, link and all.
        QCOMPARE(p.urlCacheSize(), 1);
    }

    // While a link is slow, every position report of the main player asks
    // the background player to follow: one load, one link, one open.
    void mainPlayerReportsWhileTheLinkIsSlowStartOneLoad()
    {
        SlowLink slow(300);
        BgmPlayer &p = slow.player;
        test::TestEngine *engine = slow.engine;
        FakeStreamSource &source = slow.source;

        for (int i = 0; i < 12; ++i)
            p.syncWithMainPlayer(true, PlaybackSource::bible);
        QVERIFY(p.isLoading());
        QTRY_VERIFY(engine->playing());
        QCOMPARE(source.asked, QList<qint64>{1});
        QCOMPARE(engine->opened, QStringList{QStringLiteral("http://a")});
        QCOMPARE(engine->plays, 1);
        QVERIFY(!p.isLoading());
    }

    // The Bible pauses while the background link is still on its way: the
    // track opens, but stays silent.
    void mainPausedWhileTheLinkIsSlowStaysSilent()
    {
        SlowLink slow(200);
        BgmPlayer &p = slow.player;
        test::TestEngine *engine = slow.engine;
        FakeStreamSource &source = slow.source;

        auto following = p.syncWithMainPlayer(true, PlaybackSource::bible);
        wait(p.syncWithMainPlayer(false, PlaybackSource::bible));
        wait(std::move(following));
        QCOMPARE(engine->current(), QStringLiteral("http://a"));
        QCOMPARE(source.asked, QList<qint64>{1});
        QCOMPARE(engine->plays, 0);
        QVERIFY(!p.isCurrentlyPlaying());

        // It follows again when the Bible plays again, without a new load.
        wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
        QVERIFY(p.isCurrentlyPlaying());
        QCOMPARE(engine->opened.size(), 1);
    }

    // A track is on its way (the next one after an end, or one the user
    // picked) when the background music is told to be quiet: the Bible
    // pauses, a worship song starts, or the user switches it off. The
    // track opens, but nothing sounds on its own.
    void quietWhileATrackLoads_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("quiet");
        for (const char *way : {"next", "pick"}) {
            for (const char *quiet : {"main paused", "worship", "switched off"}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(way), QLatin1String(quiet))))
                    << QString::fromLatin1(way) << QString::fromLatin1(quiet);
            }
        }
    }

    void quietWhileATrackLoads()
    {
        QFETCH(QString, way);
        QFETCH(QString, quiet);
        SlowLink slow(0);
        BgmPlayer &p = slow.player;
        test::TestEngine *engine = slow.engine;
        // Track b sounds under the Bible.
        wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
        wait(p.playTrack(1));
        QVERIFY(p.isCurrentlyPlaying());
        QCOMPARE(engine->current(), QStringLiteral("http://b"));

        engine->holdOpens = true;
        std::optional<QCoro::Task<>> picking;
        if (way == QLatin1String("next"))
            engine->finish(); // b ends; a comes next
        else
            picking.emplace(p.playTrack(0));
        QTRY_COMPARE(engine->pendingOpens(), 1);
        QVERIFY(p.isLoading());

        if (quiet == QLatin1String("main paused"))
            wait(p.syncWithMainPlayer(false, PlaybackSource::bible));
        else if (quiet == QLatin1String("worship"))
            wait(p.syncWithMainPlayer(true, PlaybackSource::worship));
        else
            wait(p.setEnabled(false));
        const int plays = engine->plays;
        engine->holdOpens = false;
        engine->release();
        if (picking)
            wait(std::move(*picking));
        QTRY_VERIFY(!p.isLoading());
        QCOMPARE(engine->current(), QStringLiteral("http://a"));
        QCOMPARE(engine->plays, plays);
        QVERIFY(!p.isCurrentlyPlaying());
    }

    void playTrackWithWorshipOnlyChooses()
    {
        SwitchedOn on;
        BgmPlayer &p = on.player;
        p.setLocalUris({fixture(QStringLiteral("tone_1s.mp3")), fixture(QStringLiteral("tone_2s.mp3"))});
        wait(p.syncWithMainPlayer(false, PlaybackSource::worship));
        wait(p.playTrack(1));
        QCOMPARE(p.currentIndex(), 1);
        QVERIFY(openedPath(p).isEmpty());
        wait(p.playTrack(5)); // out of range: ignored
        QCOMPARE(p.currentIndex(), 1);
    }
};

QTEST_GUILESS_MAIN(TestBgmPlayer)
#include "test_bgm_player.moc"
