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

// The ways the music must not sound: the Bible paused, a worship song
// playing, the music switched off.
void quieten(BgmPlayer &p, const QString &how)
{
    if (how == QLatin1String("main paused"))
        wait(p.syncWithMainPlayer(false, PlaybackSource::bible));
    else if (how == QLatin1String("worship"))
        wait(p.syncWithMainPlayer(true, PlaybackSource::worship));
    else
        wait(p.setEnabled(false));
}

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
        wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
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
        wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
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
        // A Bible chapter plays; the music is switched on without a track
        // starting by itself.
        wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
        wait(p.setEnabled(true));
        QVERIFY(engine->opened.isEmpty());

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

    // A track is on its way (the next one after an end, one the user
    // picked, or the track reopened by a resume by hand) when the background
    // music is told to be quiet: the Bible pauses, a worship song starts, or
    // the user switches it off. The track opens, but nothing sounds on its
    // own.
    void quietWhileATrackLoads_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("quiet");
        for (const char *way : {"next", "pick", "resume"}) {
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
        if (way == QLatin1String("next")) {
            engine->finish(); // b ends; a comes next
        } else if (way == QLatin1String("pick")) {
            picking.emplace(p.playTrack(0));
        } else {
            // Paused by hand; b then leaves the list, so the resume by hand
            // opens a.
            wait(p.togglePause());
            QVERIFY(p.userPaused());
            p.setOnlineList({track(QStringLiteral("a"), 1)});
            QCOMPARE(engine->pendingOpens(), 0);
            picking.emplace(p.togglePause());
        }
        QTRY_COMPARE(engine->pendingOpens(), 1);
        QVERIFY(p.isLoading());

        quieten(p, quiet);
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

    // A track is on its way and the music was told to be quiet (the Bible
    // paused, a worship song started) when the user resumes the music by
    // hand, which does not look at the main player: the track plays once it
    // opens, opened once.
    void handResumeWhileAQuietTrackLoads_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("quiet");
        for (const char *way : {"Bible starts", "next", "pick"}) {
            for (const char *quiet : {"main paused", "worship"})
                QTest::addRow("%s, %s", way, quiet) << QString::fromLatin1(way) << QString::fromLatin1(quiet);
        }
    }

    void handResumeWhileAQuietTrackLoads()
    {
        QFETCH(QString, way);
        QFETCH(QString, quiet);
        SlowLink slow(0);
        BgmPlayer &p = slow.player;
        test::TestEngine *engine = slow.engine;
        if (way != QLatin1String("Bible starts")) {
            wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
            wait(p.playTrack(1));
            QCOMPARE(engine->current(), QStringLiteral("http://b"));
        }
        const int plays = engine->plays;
        const qsizetype opens = engine->opened.count(QStringLiteral("http://a"));
        engine->holdOpens = true;
        std::optional<QCoro::Task<>> asking;
        if (way == QLatin1String("Bible starts"))
            asking.emplace(p.syncWithMainPlayer(true, PlaybackSource::bible));
        else if (way == QLatin1String("next"))
            engine->finish(); // b ends; a comes next
        else
            asking.emplace(p.playTrack(0));
        QTRY_COMPARE(engine->pendingOpens(), 1);
        quieten(p, quiet);
        wait(p.togglePause());
        QVERIFY(!p.userPaused());

        engine->holdOpens = false;
        engine->release();
        if (asking)
            wait(std::move(*asking));
        QTRY_VERIFY(!p.isLoading());
        QTRY_VERIFY(engine->playing());
        QCOMPARE(engine->current(), QStringLiteral("http://a"));
        QCOMPARE(engine->opened.count(QStringLiteral("http://a")), opens + 1);
        QCOMPARE(engine->plays, plays + 1);
    }

    // A track picked while the Bible does not sound (paused, a worship song
    // playing, the music switched off) stays silent, and is the one heard
    // once a Bible chapter plays under a switched-on music.
    void pickWhileQuietSoundsOnlyUnderTheBible_data()
    {
        QTest::addColumn<QString>("quiet");
        QTest::newRow("main paused") << QStringLiteral("main paused");
        QTest::newRow("worship song") << QStringLiteral("worship");
        QTest::newRow("switched off") << QStringLiteral("switched off");
    }

    void pickWhileQuietSoundsOnlyUnderTheBible()
    {
        QFETCH(QString, quiet);
        SlowLink slow(0);
        BgmPlayer &p = slow.player;
        test::TestEngine *engine = slow.engine;
        wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
        QCOMPARE(engine->current(), QStringLiteral("http://a"));
        QVERIFY(engine->playing());

        quieten(p, quiet);
        QVERIFY(!engine->playing());

        wait(p.playTrack(1));
        QCOMPARE(p.currentIndex(), 1);
        QVERIFY(!engine->playing());
        wait(p.syncWithMainPlayer(quiet != QLatin1String("main paused"), PlaybackSource::worship));
        QVERIFY(!engine->playing());

        if (quiet == QLatin1String("switched off"))
            wait(p.setEnabled(true));
        wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
        QCOMPARE(engine->current(), QStringLiteral("http://b"));
        QVERIFY(engine->playing());
        QCOMPARE(p.currentIndex(), 1);
    }

    // A track that cannot be had (no link, a stream that does not open, a
    // local file gone) is tried once: the main player's reports, many a
    // second, do not ask the server for it again and again. The music goes
    // on with the next track, if there is one that plays.
    void failedTrackIsTriedOnce_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("another");
        for (const char *way : {"no link", "stream does not open", "local file gone"}) {
            for (const bool another : {true, false}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                    QLatin1String(way), another ? QStringLiteral("next plays") : QStringLiteral("alone"))))
                    << QString::fromLatin1(way) << another;
            }
        }
    }

    void failedTrackIsTriedOnce()
    {
        QFETCH(QString, way);
        QFETCH(bool, another);
        test::TestEnv env;
        SettingsStore prefs;
        auto *engine = new test::TestEngine;
        BgmPlayer p{std::unique_ptr<PlaybackEngine>(engine)};
        wait(p.init(&prefs));
        wait(p.setEnabled(true));
        FakeStreamSource source;
        const QString good = way == QLatin1String("local file gone") ? QStringLiteral("/music/good.mp3")
                                                                     : QStringLiteral("http://good");
        QString bad;
        if (way == QLatin1String("local file gone")) {
            bad = QStringLiteral("/music/gone.mp3");
            engine->failures.insert(bad, QStringLiteral("no such file"));
            p.setLocalUris(another ? QStringList{bad, good} : QStringList{bad});
            // The failing one is the first tried, whatever the shuffle.
            wait(p.playTrack(int(p.localTracks().indexOf(bad))));
        } else {
            if (way == QLatin1String("stream does not open")) {
                bad = QStringLiteral("http://bad");
                source.links.insert(1, bad);
                engine->failures.insert(bad, QStringLiteral("404"));
            }
            source.links.insert(2, good);
            ChapterList tracks{track(QStringLiteral("bad"), 1)};
            if (another)
                tracks.append(track(QStringLiteral("good"), 2));
            p.setOnlineList(tracks);
            p.setStreamSource(&source);
        }

        for (int i = 0; i < 10; ++i)
            wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
        QTRY_VERIFY(!p.isLoading());
        if (bad.isEmpty())
            QCOMPARE(source.asked.count(1), 1);
        else
            QCOMPARE(engine->opened.count(bad), 1);
        QCOMPARE(engine->playing(), another);
        if (another) {
            QCOMPARE(engine->current(), good);
            QCOMPARE(engine->opened.count(good), 1);
        } else {
            QVERIFY(engine->current().isEmpty());
        }
    }

    // The list changes under a track that sounds or is paused with the
    // Bible: a refresh from pCloud that sorts a new track before it, a local
    // folder chosen or cleared, a local track hidden. The track that sounds
    // is the one marked current; one that left the list gives way to the
    // current track of the new list, heard as soon as the Bible plays.
    void listChangeKeepsTheHeardTrackCurrent_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("mainPlaying");
        QTest::addColumn<QString>("heard"); // the track heard after the change
        QTest::addColumn<bool>("reopened"); // heard from a fresh open
        struct Row
        {
            const char *change;
            const char *heard;
            bool reopened;
        };
        const Row rows[] = {
            {"refresh sorts a track before it", "http://b", false}, {"refresh drops it", "http://a", true},
            {"local folder chosen", "/music/x.mp3", true},          {"local folder cleared", "http://a", true},
            {"another local track hidden", "/music/y.mp3", false},  {"the local track hidden", "/music/x.mp3", true},
        };
        for (const Row &r : rows) {
            for (const bool mainPlaying : {true, false}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                    QLatin1String(r.change), mainPlaying ? QStringLiteral("playing") : QStringLiteral("paused"))))
                    << QString::fromLatin1(r.change) << mainPlaying << QString::fromLatin1(r.heard) << r.reopened;
            }
        }
    }

    void listChangeKeepsTheHeardTrackCurrent()
    {
        QFETCH(QString, change);
        QFETCH(bool, mainPlaying);
        QFETCH(QString, heard);
        QFETCH(bool, reopened);
        SlowLink slow(0);
        BgmPlayer &p = slow.player;
        test::TestEngine *engine = slow.engine;
        slow.source.links.insert(3, QStringLiteral("http://0"));
        const QString x = QStringLiteral("/music/x.mp3");
        const QString y = QStringLiteral("/music/y.mp3");
        const bool fromLocal = change.contains(QLatin1String("local"))
                               && change != QLatin1String("local folder chosen");
        wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
        if (fromLocal) {
            p.setLocalUris({x, y});
            wait(p.playTrack(int(p.localTracks().indexOf(y))));
        } else {
            wait(p.playTrack(1));
        }
        QVERIFY(engine->playing());
        const QString before = engine->current();
        if (!mainPlaying)
            wait(p.syncWithMainPlayer(false, PlaybackSource::bible));
        const int opens = int(engine->opened.size());

        const ChapterList ab{track(QStringLiteral("a"), 1), track(QStringLiteral("b"), 2)};
        if (change == QLatin1String("refresh sorts a track before it"))
            p.setOnlineList({track(QStringLiteral("0"), 3), ab.at(0), ab.at(1)});
        else if (change == QLatin1String("refresh drops it"))
            p.setOnlineList({ab.at(0)});
        else if (change == QLatin1String("local folder chosen"))
            p.setLocalUris({x});
        else if (change == QLatin1String("local folder cleared"))
            p.clearLocalPreference();
        else if (change == QLatin1String("another local track hidden"))
            p.setLocalUris({y});
        else
            p.setLocalUris({x});
        QTRY_VERIFY(!p.isLoading());
        QCOMPARE(engine->playing(), mainPlaying);
        if (!mainPlaying) {
            QCOMPARE(engine->current(), before);
            wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
        }
        QVERIFY(engine->playing());
        QCOMPARE(engine->current(), heard);
        QCOMPARE(int(engine->opened.size()), opens + (reopened ? 1 : 0));
        const QString marked = p.isOnline() ? QStringLiteral("http://") + p.pcloudTracks().at(p.currentIndex()).id()
                                            : p.localTracks().value(p.currentIndex());
        QCOMPARE(marked, heard);
    }

    // The lists change while a track is still opening (its link on the
    // way, or the engine opening it), whichever way the track was asked
    // for: the Bible starts, the user picks it, the one before ended, the
    // user resumes by hand. A track that stays in the list is the one heard
    // once it opens, opened and started once; one that left gives way to
    // the current track of the new list. Told to be quiet meanwhile (the
    // music switched off, the Bible paused), nothing sounds until it may,
    // and then the track the list marks.
    void listChangeWhileATrackOpens_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("quiet"); // empty: none
        for (const char *way : {"Bible starts", "pick", "next", "hand resume"}) {
            for (const char *stage : {"link", "open"}) {
                for (const char *change : {"stays", "left", "local folder chosen"}) {
                    for (const char *quiet : {"", "switched off", "main paused"}) {
                        if (QLatin1String(way) == QLatin1String("hand resume")
                            && QLatin1String(quiet) == QLatin1String("main paused"))
                            continue; // the Bible is paused already
                        QString name = QStringLiteral("%1, %2 held, %3")
                                           .arg(QLatin1String(way), QLatin1String(stage), QLatin1String(change));
                        if (*quiet)
                            name += QStringLiteral(", ") + QLatin1String(quiet);
                        QTest::newRow(qPrintable(name)) << QString::fromLatin1(way) << QString::fromLatin1(stage)
                                                        << QString::fromLatin1(change) << QString::fromLatin1(quiet);
                    }
                }
            }
        }
    }

    void listChangeWhileATrackOpens()
    {
        QFETCH(QString, way);
        QFETCH(QString, stage);
        QFETCH(QString, change);
        QFETCH(QString, quiet);
        SlowLink slow(0);
        BgmPlayer &p = slow.player;
        test::TestEngine *engine = slow.engine;
        FakeStreamSource &source = slow.source;
        source.links.insert(3, QStringLiteral("http://c"));
        source.links.insert(4, QStringLiteral("http://d"));
        const QString x = QStringLiteral("/music/x.mp3");

        // What sounds before, and which track is then asked for: a (the
        // first) or b; its link is not known yet.
        QString opening = QStringLiteral("http://a");
        if (way == QLatin1String("pick")) {
            wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
            QCOMPARE(engine->current(), QStringLiteral("http://a"));
            opening = QStringLiteral("http://b");
        } else if (way == QLatin1String("next")) {
            wait(p.playTrack(1)); // chosen while the Bible is quiet
            wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
            QCOMPARE(engine->current(), QStringLiteral("http://b"));
        } else if (way == QLatin1String("hand resume")) {
            wait(p.syncWithMainPlayer(false, PlaybackSource::bible));
        }
        QVERIFY(!p.isLoading());
        const int playsBefore = engine->plays;

        if (stage == QLatin1String("link"))
            source.holdLinks = true;
        else
            engine->holdOpens = true;
        std::optional<QCoro::Task<>> asking;
        if (way == QLatin1String("Bible starts"))
            asking.emplace(p.syncWithMainPlayer(true, PlaybackSource::bible));
        else if (way == QLatin1String("pick"))
            asking.emplace(p.playTrack(1));
        else if (way == QLatin1String("next"))
            engine->finish();
        else
            asking.emplace(p.togglePause());
        if (stage == QLatin1String("link"))
            QTRY_VERIFY(source.asked.contains(opening == QLatin1String("http://a") ? 1 : 2));
        else
            QTRY_COMPARE(engine->pendingOpens(), 1);
        QVERIFY(p.isLoading());

        if (quiet == QLatin1String("switched off"))
            wait(p.setEnabled(false));
        else if (quiet == QLatin1String("main paused"))
            wait(p.syncWithMainPlayer(false, PlaybackSource::bible));

        // The track heard once it may be: the one opening, or the current
        // one of the new list (c in a's place, d in b's).
        QString heard = opening;
        if (change == QLatin1String("stays")) {
            p.setOnlineList(
                {track(QStringLiteral("c"), 3), track(QStringLiteral("a"), 1), track(QStringLiteral("b"), 2)});
        } else if (change == QLatin1String("left")) {
            p.setOnlineList({track(QStringLiteral("c"), 3), track(QStringLiteral("d"), 4)});
            heard = opening == QLatin1String("http://a") ? QStringLiteral("http://c") : QStringLiteral("http://d");
        } else {
            p.setLocalUris({x});
            heard = x;
        }

        source.releaseLinks();
        engine->holdOpens = false;
        engine->release();
        if (asking)
            wait(std::move(*asking));
        QTRY_VERIFY(!p.isLoading());
        QTRY_COMPARE(engine->pendingOpens(), 0);

        if (!quiet.isEmpty()) {
            QVERIFY(!engine->playing());
            QCOMPARE(engine->plays, playsBefore);
            if (quiet == QLatin1String("switched off"))
                wait(p.setEnabled(true));
            wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
        }
        QTRY_VERIFY(engine->playing());
        QCOMPARE(engine->current(), heard);
        QCOMPARE(engine->plays, playsBefore + 1);
        QCOMPARE(engine->opened.count(heard), 1);
        const QString marked = p.isOnline() ? QStringLiteral("http://") + p.pcloudTracks().at(p.currentIndex()).id()
                                            : p.localTracks().value(p.currentIndex());
        QCOMPARE(marked, heard);
    }

    // Two list changes close together while a track opens. A pick: the
    // user picks b while a sounds, and before b opens a refresh drops b and
    // sorts a into b's place. A hand resume: the user resumes while the
    // Bible is paused and a opens; a refresh drops a, and the track that
    // takes its place is dropped by the next refresh before it opens. The
    // track heard is the one the newest list marks, started once, and
    // nothing older opens after it; a track still sounding under a link
    // that never came goes on without starting again.
    void twoListChangesWhileATrackOpens_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<int>("heardOpens"); // how often the track heard was opened in all
        QTest::newRow("pick, link held") << QStringLiteral("pick") << QStringLiteral("link")
                                         << QStringLiteral("http://a") << 1;
        QTest::newRow("pick, open held") << QStringLiteral("pick") << QStringLiteral("open")
                                         << QStringLiteral("http://a") << 2;
        QTest::newRow("hand resume, link held")
            << QStringLiteral("hand resume") << QStringLiteral("link") << QStringLiteral("http://d") << 1;
        QTest::newRow("hand resume, open held")
            << QStringLiteral("hand resume") << QStringLiteral("open") << QStringLiteral("http://d") << 1;
    }

    void twoListChangesWhileATrackOpens()
    {
        QFETCH(QString, way);
        QFETCH(QString, stage);
        QFETCH(QString, heard);
        QFETCH(int, heardOpens);
        SlowLink slow(0);
        BgmPlayer &p = slow.player;
        test::TestEngine *engine = slow.engine;
        FakeStreamSource &source = slow.source;
        source.links.insert(3, QStringLiteral("http://c"));
        source.links.insert(4, QStringLiteral("http://d"));
        const BibleChapter a = track(QStringLiteral("a"), 1);
        const BibleChapter b = track(QStringLiteral("b"), 2);
        const BibleChapter c = track(QStringLiteral("c"), 3);
        const BibleChapter d = track(QStringLiteral("d"), 4);
        const bool pick = way == QLatin1String("pick");
        wait(p.syncWithMainPlayer(pick, PlaybackSource::bible));
        if (pick)
            QCOMPARE(engine->current(), QStringLiteral("http://a"));
        const int playsBefore = engine->plays;

        const auto hold = [&] {
            if (stage == QLatin1String("link"))
                source.holdLinks = true;
            else
                engine->holdOpens = true;
        };
        const auto held = [&](qint64 fileId) {
            return stage == QLatin1String("link") ? QTest::qWaitFor([&] { return source.asked.contains(fileId); })
                                                  : QTest::qWaitFor([&] { return engine->pendingOpens() > 0; });
        };
        hold();
        std::optional<QCoro::Task<>> asking;
        if (pick) {
            asking.emplace(p.playTrack(1));
            QVERIFY(held(2));
            p.setOnlineList({c, a});
        } else {
            asking.emplace(p.togglePause());
            QVERIFY(held(1));
            p.setOnlineList({c, b});
            // The track that took a's place is on its way in turn.
            if (stage == QLatin1String("link")) {
                QVERIFY(held(3));
            } else {
                QTRY_VERIFY(engine->opened.contains(QStringLiteral("http://c")));
            }
            p.setOnlineList({d, b});
        }

        source.releaseLinks();
        source.holdLinks = false;
        engine->holdOpens = false;
        engine->release();
        wait(std::move(*asking));
        QTRY_VERIFY(!p.isLoading());
        QTRY_COMPARE(engine->pendingOpens(), 0);

        QTRY_VERIFY(engine->playing());
        QCOMPARE(engine->current(), heard);
        QCOMPARE(engine->opened.count(heard), heardOpens);
        QCOMPARE(engine->plays, playsBefore + (heardOpens > 1 || !pick ? 1 : 0));
        QCOMPARE(QStringLiteral("http://") + p.pcloudTracks().at(p.currentIndex()).id(), heard);
        // Nothing older opened after the track heard.
        QCOMPARE(engine->opened.last(), heard);
    }

    // The music is switched off while a track that will fail is opening
    // (its link on the way, or the engine opening it): nothing more is
    // tried, and nothing is reported for the user to be told.
    void switchedOffWhileAFailingTrackOpens_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::newRow("link held") << QStringLiteral("link");
        QTest::newRow("open held") << QStringLiteral("open");
    }

    void switchedOffWhileAFailingTrackOpens()
    {
        QFETCH(QString, stage);
        SlowLink slow(0);
        BgmPlayer &p = slow.player;
        test::TestEngine *engine = slow.engine;
        FakeStreamSource &source = slow.source;
        QSignalSpy skipped(&p, &BgmPlayer::trackSkipped);
        QSignalSpy gaveUp(&p, &BgmPlayer::gaveUp);
        if (stage == QLatin1String("link")) {
            source.links.remove(1); // a has no link
            source.holdLinks = true;
        } else {
            engine->failures.insert(QStringLiteral("http://a"), QStringLiteral("404"));
            engine->holdOpens = true;
        }
        auto following = p.syncWithMainPlayer(true, PlaybackSource::bible);
        QVERIFY(p.isLoading());
        if (stage == QLatin1String("open"))
            QTRY_COMPARE(engine->pendingOpens(), 1);

        wait(p.setEnabled(false));
        source.releaseLinks();
        engine->holdOpens = false;
        engine->release();
        wait(std::move(following));
        QTRY_VERIFY(!p.isLoading());
        QVERIFY(!engine->opened.contains(QStringLiteral("http://b")));
        QVERIFY(!source.asked.contains(2));
        QCOMPARE(skipped.count(), 0);
        QCOMPARE(gaveUp.count(), 0);
        QVERIFY(!engine->playing());

        // Switched on again, the round starts afresh: a is tried again and
        // said, b plays.
        wait(p.setEnabled(true));
        wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
        QTRY_VERIFY(engine->playing());
        QCOMPARE(engine->current(), QStringLiteral("http://b"));
        QCOMPARE(skipped.count(), 1);
        QCOMPARE(gaveUp.count(), 0);
    }

    // A round of failures is under way (a's link will not come, b's
    // stream will not open) when the user picks a track: the pick is what
    // is heard and said. A track that plays stays; one that fails is
    // reported, and the round's answer that comes late says nothing.
    void pickDuringAFailingRun_data()
    {
        QTest::addColumn<bool>("pickPlays");
        QTest::newRow("the pick plays") << true;
        QTest::newRow("the pick fails too") << false;
    }

    void pickDuringAFailingRun()
    {
        QFETCH(bool, pickPlays);
        SlowLink slow(0);
        BgmPlayer &p = slow.player;
        test::TestEngine *engine = slow.engine;
        FakeStreamSource &source = slow.source;
        QSignalSpy skipped(&p, &BgmPlayer::trackSkipped);
        QSignalSpy gaveUp(&p, &BgmPlayer::gaveUp);
        source.links.remove(1);
        if (!pickPlays)
            engine->failures.insert(QStringLiteral("http://b"), QStringLiteral("404"));
        source.holdLinks = true;
        auto following = p.syncWithMainPlayer(true, PlaybackSource::bible);
        QVERIFY(p.isLoading());

        source.holdLinks = false; // b's link comes at once, a's stays held
        auto picking = p.playTrack(1);
        QTRY_VERIFY(!p.isLoading());
        source.releaseLinks();
        wait(std::move(following));
        wait(std::move(picking));

        QCOMPARE(engine->playing(), pickPlays);
        QCOMPARE(engine->opened, QStringList{QStringLiteral("http://b")});
        if (pickPlays) {
            QCOMPARE(p.currentIndex(), 1);
            QCOMPARE(skipped.count(), 0);
            QCOMPARE(gaveUp.count(), 0);
            QCOMPARE(source.asked.count(1), 1);
        } else {
            // b failed, so the pick's round tries a again (its link asked
            // anew, and none comes): b is said skipped, then that nothing
            // plays; the first round's late answer adds nothing.
            QCOMPARE(skipped.count(), 1);
            QCOMPARE(skipped.first().at(0).value<BibleChapter>().id(), QStringLiteral("b"));
            QCOMPARE(gaveUp.count(), 1);
            QCOMPARE(gaveUp.first().at(0).value<BibleChapter>().id(), QStringLiteral("a"));
            QCOMPARE(source.asked.count(1), 2);
        }
    }

    // Every track failed (offline); the main player goes on reporting many
    // times a second. Nothing is asked of the server, and the marked track
    // stays put: the screens that show it are not redrawn at every report.
    void reportsAfterEveryTrackFailedChangeNothing()
    {
        SlowLink slow(0);
        BgmPlayer &p = slow.player;
        FakeStreamSource &source = slow.source;
        source.links.clear();
        p.setOnlineList({track(QStringLiteral("a"), 1), track(QStringLiteral("b"), 2), track(QStringLiteral("c"), 3)});
        QSignalSpy gaveUp(&p, &BgmPlayer::gaveUp);
        wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
        QTRY_COMPARE(gaveUp.count(), 1);
        QVERIFY(!p.isLoading());
        const qsizetype asked = source.asked.size();
        const int marked = p.currentIndex();

        QSignalSpy state(&p, &BgmPlayer::stateChanged);
        for (int i = 0; i < 10; ++i)
            wait(p.syncWithMainPlayer(true, PlaybackSource::bible));
        QCOMPARE(state.count(), 0);
        QCOMPARE(p.currentIndex(), marked);
        QCOMPARE(source.asked.size(), asked);
        QCOMPARE(gaveUp.count(), 1);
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
