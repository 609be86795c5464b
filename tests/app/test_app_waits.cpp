// What sounds while an item the user asked for waits for its pCloud link:
// the item before falls silent at once (the window and the shell go on
// showing playback, as the new item is on its way to play); the background
// music follows that silence; the same item loaded again keeps sounding
// until it is reopened. Then the link comes (the new item plays), or it does
// not (nothing sounds, nothing shows as playing, the user is told why).

#include "app_fixture.h"
#include "audio/bgm_player.h"
#include "audio/mpv_engine.h"
#include "fake_pcloud_server.h"
#include "platform/time_scale.h"
#include "settings/settings_keys.h"
#include "state/player_clock.h"
#include "wait.h"

#include <QDir>
#include <memory>

using namespace lumora;
using lumora::test::AppFixture;
using lumora::test::AppSetup;
using lumora::test::localSong;
using lumora::test::pcloudChapter;
using lumora::test::wait;

namespace {

// A song that only pCloud has (file id 2000 + i).
BibleChapter pcloudSong(int i)
{
    const QString title = QStringLiteral("Онлайн песен %1").arg(i + 1);
    return BibleChapter(QStringLiteral("pc-song-%1").arg(i), QString::number(i + 1), QStringLiteral("Нови"), title,
                        QStringLiteral("Нови"), title, QString(), 2000 + i);
}

QString linkOf(const BibleChapter &item)
{
    return QStringLiteral("http://127.0.0.1:1/%1.mp3").arg(item.pCloudFileId());
}

// An entry of the history for the item, as the history dialog hands it over.
BibleChapter historyEntry(const BibleChapter &item)
{
    return BibleChapter(QStringLiteral("history"), QString(), item.folderName(), item.displayName(),
                        item.bookNameFormatted(), QString());
}

// Starts one of the ways the user asks for an item.
void ask(AppFixture &fx, const QString &way, const BibleChapter &item, PlaybackSource source, int index)
{
    if (way == QLatin1String("next"))
        fx.playback().skipNext();
    else if (way == QLatin1String("previous"))
        fx.playback().skipPrevious();
    else if (way == QLatin1String("favourite"))
        fx.playback().playFavorite(item, 5.0);
    else if (way == QLatin1String("history"))
        fx.playback().playFromHistory(historyEntry(item), 5.0);
    else if (way == QLatin1String("history at 7.6 s"))
        fx.playback().playFromHistory(historyEntry(item), 7.6);
    else if (way == QLatin1String("two picks")) {
        // Another chapter first, then this one while the first still waits.
        fx.playback().select(index == 2 ? 0 : 2, Source::of(source));
        fx.playback().select(index, Source::of(source));
    } else
        fx.playback().select(index, Source::of(source));
}

MpvEngine &mpvOf(AppFixture &fx) { return static_cast<MpvEngine &>(*fx.handler().engine()); }

// A round trip to libmpv: every command sent before it has been carried out.
void roundTrip(AppFixture &fx) { wait(fx.handler().engine()->setSpeed(fx.playback().currentSpeed())); }

// The engine has the newest load's item open and plays it.
bool hears(AppFixture &fx, const QString &id)
{
    return QTest::qWaitFor([&] { return fx.handler().reportsItem(id) && fx.handler().engine()->playing(); }, 10000);
}

// Three chapters of Битие of 20 seconds in a stand-in pCloud folder, served
// while the stand-in lives; it can be taken away while a request is held.
struct StandIn
{
    StandIn()
    {
        const QString bible = dir.root() + QStringLiteral("/lib/Аудио Библия/Битие");
        QDir().mkpath(bible);
        for (int i = 1; i <= 3; ++i)
            test::copyFixture(QStringLiteral("tone_20s.mp3"), bible
                                                                  + QStringLiteral("/%1_Битие_%2.mp3")
                                                                        .arg(i, 4, 10, QLatin1Char('0'))
                                                                        .arg(i, 2, 10, QLatin1Char('0')));
        server = std::make_unique<fake::FakePCloudServer>(dir.root() + QStringLiteral("/lib"));
        listening = server->listen();
        qputenv("LUMORA_PCLOUD_CODE", server->code().toUtf8());
    }
    ~StandIn() { qunsetenv("LUMORA_PCLOUD_CODE"); }

    test::TestEnv dir; // first: the folder exists before the server reads it
    std::unique_ptr<fake::FakePCloudServer> server;
    bool listening = false;
};

} // namespace

class TestAppWaits : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TimeScale::setFactor(1.0); }

    // Over the test engines, with the background music on: the user asks
    // for an item whose link is slow. Another item silences the one that
    // played (and the music behind it) while the window shows playback
    // going on; the same item asked for again keeps sounding, music too.
    // Once the link is in, the item asked for plays, and the music with it.
    void onlyAnotherItemFallsSilent_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("target"); // a Bible chapter; -1: the first song
        QTest::addColumn<bool>("silenced");
        QTest::newRow("a pick of another chapter") << "pick" << 2 << true;
        QTest::newRow("next") << "next" << 2 << true;
        QTest::newRow("previous") << "previous" << 0 << true;
        QTest::newRow("a favourite of another chapter") << "favourite" << 2 << true;
        QTest::newRow("a history entry of another chapter") << "history" << 2 << true;
        QTest::newRow("a pick of the other source") << "pick" << -1 << true;
        QTest::newRow("a favourite of the other source") << "favourite" << -1 << true;
        QTest::newRow("a second pick while the first waits") << "two picks" << 0 << true;
        QTest::newRow("a pick back while another waits") << "two picks" << 1 << true;
        QTest::newRow("a pick of the chapter that plays") << "pick" << 1 << false;
        QTest::newRow("a favourite of the chapter that plays") << "favourite" << 1 << false;
        QTest::newRow("a history entry of the chapter that plays") << "history" << 1 << false;
    }

    void onlyAnotherItemFallsSilent()
    {
        QFETCH(QString, way);
        QFETCH(int, target);
        QFETCH(bool, silenced);
        AppSetup setup;
        setup.bible = ChapterList{pcloudChapter(0), pcloudChapter(1), pcloudChapter(2)};
        setup.worship = ChapterList{pcloudSong(0)};
        setup.fakeMedia = true;
        AppFixture fx(setup);
        for (const BibleChapter &item : setup.bible + setup.worship)
            fx.mainMedia->links.insert(item.pCloudFileId(), linkOf(item));
        fx.prefs().setBool(SettingsKeys::bgmEnabled, true);
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        fx.state->backgroundMusic()->player().setLocalUris({test::fixture(QStringLiteral("tone_20s.mp3"))});

        wait(fx.playback().selectChapter(1, PlaybackSource::bible));
        QVERIFY(fx.mainEngine->playing());
        QCOMPARE(fx.mainEngine->current(), linkOf(pcloudChapter(1)));
        QTRY_VERIFY(fx.bgmEngine->playing());

        // No link is known any more, and the next ones are slow to come.
        fx.handler().clearUrlCache();
        fx.mainMedia->holdLinks = true;
        const qsizetype asked = fx.mainMedia->asked.size();
        const bool song = target < 0;
        const BibleChapter item = song ? pcloudSong(0) : pcloudChapter(target);
        ask(fx, way, item, song ? PlaybackSource::worship : PlaybackSource::bible, song ? 0 : target);
        QTRY_COMPARE(fx.mainMedia->asked.size(), asked + (way == QLatin1String("two picks") ? 2 : 1));
        QCOMPARE(fx.handler().currentItemId(), item.id());

        QCOMPARE(fx.mainEngine->current(), linkOf(pcloudChapter(1)));
        QCOMPARE(fx.mainEngine->playing(), !silenced);
        QCOMPARE(fx.bgmEngine->playing(), !silenced);
        // For the user playback goes on: the item asked for is on its way.
        QVERIFY(fx.playback().isPlaying());

        fx.mainMedia->releaseLinks();
        QTRY_COMPARE(fx.mainEngine->current(), linkOf(item));
        QTRY_VERIFY(fx.mainEngine->playing());
        QVERIFY(fx.playback().isPlaying());
        QCOMPARE(fx.handler().currentItemId(), item.id());
        // Music plays under the Bible only.
        QTRY_COMPARE(fx.bgmEngine->playing(), !song);
    }

    // Over the test engines: chapter 2 plays at 25 s of 310 s when the user
    // asks for another item whose link is slow. Until the engine reports
    // the new item, the window shows that item's start (0, or the second a
    // favourite or an entry of the history starts from) and no length; a
    // seek, ten seconds either way or a speed asked for meanwhile leave the
    // chapter before where it is and are the new item's once it opens.
    void theWindowShowsTheItemOnItsWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("target"); // a Bible chapter; -1: the first song
        QTest::addColumn<qint64>("startMs"); // what the window shows first
        QTest::addColumn<QString>("press"); // "", "by:<seconds>", "to:<ms>", "speed:<rate>"
        QTest::addColumn<qint64>("opensAtMs");
        QTest::newRow("a pick") << "pick" << 2 << qint64(0) << "" << qint64(0);
        QTest::newRow("next, ten seconds on") << "next" << 2 << qint64(0) << "by:10" << qint64(10000);
        QTest::newRow("previous, ten seconds back") << "previous" << 0 << qint64(0) << "by:-10" << qint64(0);
        QTest::newRow("a favourite") << "favourite" << 2 << qint64(5000) << "" << qint64(5000);
        QTest::newRow("a favourite, ten seconds on") << "favourite" << 2 << qint64(5000) << "by:10" << qint64(15000);
        QTest::newRow("an entry of the history") << "history at 7.6 s" << 2 << qint64(7000) << "" << qint64(7000);
        QTest::newRow("an entry of the history, ten seconds back")
            << "history at 7.6 s" << 2 << qint64(7000) << "by:-10" << qint64(0);
        QTest::newRow("a song, a seek") << "pick" << -1 << qint64(0) << "to:3000" << qint64(3000);
        QTest::newRow("a second pick, ten seconds on") << "two picks" << 0 << qint64(0) << "by:10" << qint64(10000);
        QTest::newRow("a favourite, a speed") << "favourite" << 2 << qint64(5000) << "speed:1.5" << qint64(5000);
    }

    void theWindowShowsTheItemOnItsWay()
    {
        QFETCH(QString, way);
        QFETCH(int, target);
        QFETCH(qint64, startMs);
        QFETCH(QString, press);
        QFETCH(qint64, opensAtMs);
        AppSetup setup;
        setup.bible = ChapterList{pcloudChapter(0), pcloudChapter(1), pcloudChapter(2)};
        setup.worship = ChapterList{pcloudSong(0)};
        setup.fakeMedia = true;
        AppFixture fx(setup);
        for (const BibleChapter &item : setup.bible + setup.worship)
            fx.mainMedia->links.insert(item.pCloudFileId(), linkOf(item));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        wait(fx.playback().selectChapter(1, PlaybackSource::bible));
        fx.mainEngine->reportDuration(310000);
        fx.mainEngine->reportPosition(25000);
        const PlayerClock &clock = *fx.state->clock();
        QCOMPARE(clock.position(), qint64(25000));
        QCOMPARE(clock.duration(), qint64(310000));

        fx.handler().clearUrlCache();
        fx.mainMedia->holdLinks = true;
        const qsizetype seeks = fx.mainEngine->seeks.size();
        const bool song = target < 0;
        const PlaybackSource source = song ? PlaybackSource::worship : PlaybackSource::bible;
        const BibleChapter item = song ? pcloudSong(0) : pcloudChapter(target);
        ask(fx, way, item, source, song ? 0 : target);
        QTRY_COMPARE(fx.playback().currentChapterValue().id(), item.id());
        QTRY_COMPARE(fx.handler().currentItemId(), item.id());
        QCOMPARE(fx.mainEngine->current(), linkOf(pcloudChapter(1)));
        QCOMPARE(clock.position(), startMs);
        QCOMPARE(clock.duration(), qint64(0));
        QVERIFY(!clock.live());

        double speed = fx.playback().currentSpeed();
        if (press.startsWith(QLatin1String("by:"))) {
            fx.playback().seekRelative(press.mid(3).toInt());
        } else if (press.startsWith(QLatin1String("to:"))) {
            fx.playback().seekTo(press.mid(3).toLongLong());
        } else if (press.startsWith(QLatin1String("speed:"))) {
            speed = press.mid(6).toDouble();
            fx.playback().setSpeedFor(Source::of(source), speed);
        }
        QTRY_COMPARE(clock.position(), opensAtMs);
        QCOMPARE(clock.duration(), qint64(0));
        // The chapter before was not moved.
        QCOMPARE(fx.mainEngine->seeks.size(), seeks);
        QCOMPARE(fx.mainEngine->position(), qint64(25000));

        fx.mainMedia->releaseLinks();
        QTRY_VERIFY(fx.handler().reportsItem(item.id()));
        QTRY_VERIFY(fx.mainEngine->playing());
        QCOMPARE(fx.mainEngine->current(), linkOf(item));
        QVERIFY(clock.live());
        QCOMPARE(clock.duration(), qint64(60000));
        QCOMPARE(fx.mainEngine->position(), opensAtMs);
        QCOMPARE(clock.position(), opensAtMs);
        QCOMPARE(fx.mainEngine->speeds.last(), speed);
    }

    // Over the test engines: the sleep timer ends while the chapter picked
    // still waits for its link. Nothing shows as playing any more, and the
    // chapter, once its link is in, opens paused at its start: it does not
    // start after the timer's end.
    void theSleepTimersEndWhileAPickWaits()
    {
        AppSetup setup;
        setup.bible = ChapterList{pcloudChapter(0), pcloudChapter(1), pcloudChapter(2)};
        setup.fakeMedia = true;
        AppFixture fx(setup);
        for (const BibleChapter &item : setup.bible)
            fx.mainMedia->links.insert(item.pCloudFileId(), linkOf(item));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        wait(fx.playback().selectChapter(1, PlaybackSource::bible));
        QVERIFY(fx.mainEngine->playing());

        fx.handler().clearUrlCache();
        fx.mainMedia->holdLinks = true;
        fx.playback().select(2, Source::Bible);
        QTRY_COMPARE(fx.handler().currentItemId(), pcloudChapter(2).id());
        QVERIFY(fx.playback().isPlaying());
        TimeScale::setFactor(0.001); // a minute lasts 60 ms
        fx.sleep().setMinutes(1);
        QTRY_VERIFY(!fx.handler().hasSleepTimer());
        TimeScale::setFactor(1.0);
        QTRY_VERIFY(!fx.playback().isPlaying());
        QCOMPARE(fx.sleep().minutesLeft(), 0);

        const int plays = fx.mainEngine->plays;
        fx.mainMedia->releaseLinks();
        QTRY_VERIFY(fx.handler().reportsItem(pcloudChapter(2).id()));
        QTRY_VERIFY(!fx.handler().isStartingPlayback());
        QCOMPARE(fx.mainEngine->current(), linkOf(pcloudChapter(2)));
        QCOMPARE(fx.mainEngine->plays, plays);
        QVERIFY(!fx.mainEngine->playing());
        QVERIFY(!fx.playback().isPlaying());
        QCOMPARE(fx.state->clock()->position(), qint64(0));
    }

    // On libmpv, against the stand-in pCloud: the first chapter, restored
    // at start, is open and paused when a refresh restores another place
    // saved, the third chapter at 00:04, whose link is slow (held while it
    // is fetched ahead, or while the load itself asks for it after that
    // failed). The window shows the third chapter at its saved second, and
    // what the user presses is about that chapter: play plays it from there
    // once it is open (the first stays silent), unless a pause came after;
    // previous plays the second chapter; next finds no chapter after it, as
    // on a chapter open, whatever the loop mode. When the place saved is in
    // the first chapter itself, the window shows that saved second too, and
    // play plays the chapter from there, without the restore opening it
    // again (paused) under the user.
    void whatIsPressedWhileTheRestoreWaitsIsForTheRestoredItem_data()
    {
        QTest::addColumn<int>("saved"); // the chapter of the place saved now
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<bool>("linkFetchedAheadFails");
        QTest::addColumn<int>("sounds"); // the chapter heard in the end; -1: none
        const QStringList play{QStringLiteral("play")};
        const QStringList playPause{QStringLiteral("play"), QStringLiteral("pause")};
        for (const bool fails : {false, true}) {
            const char *when = fails ? "while its load asks for its link" : "while its link is fetched ahead";
            QTest::addRow("play, %s", when) << 2 << play << fails << 2;
            QTest::addRow("play and pause, %s", when) << 2 << playPause << fails << -1;
            QTest::addRow("previous, %s", when) << 2 << QStringList{QStringLiteral("previous")} << fails << 1;
            QTest::addRow("next, %s", when) << 2 << QStringList{QStringLiteral("next")} << fails << -1;
        }
        QTest::newRow("next with the whole list repeated")
            << 2 << QStringList{QStringLiteral("repeat all"), QStringLiteral("next")} << false << -1;
        QTest::newRow("play, the place saved in the chapter open") << 0 << play << false << 0;
    }

    void whatIsPressedWhileTheRestoreWaitsIsForTheRestoredItem()
    {
        QFETCH(int, saved);
        QFETCH(QStringList, presses);
        QFETCH(bool, linkFetchedAheadFails);
        QFETCH(int, sounds);
        StandIn standIn;
        QVERIFY(standIn.listening);
        AppSetup setup;
        setup.api = standIn.server->apiUrl();
        setup.worship = ChapterList{localSong(0, QStringLiteral("tone_20s.mp3"))};
        setup.realEngines = true;
        AppFixture fx(setup);
        fx.prefs().setString(SettingsKeys::lastChapterNameBible, QStringLiteral("0001_Битие_01"));
        fx.prefs().setDouble(SettingsKeys::lastPositionBible, 1.0);
        QVERIFY(fx.start());
        QTRY_COMPARE_WITH_TIMEOUT(fx.lists().bible().size(), 3, 10000);
        QVERIFY(fx.settle());
        const BibleChapter first = fx.lists().bible().at(0);
        QTRY_VERIFY(fx.handler().reportsItem(first.id()));
        const QString firstPath = mpvOf(fx).playerPath();

        // Another place is saved now (as by another run meanwhile).
        const BibleChapter restored = fx.lists().bible().at(saved);
        fx.prefs().setString(SettingsKeys::lastChapterNameBible, restored.displayName());
        fx.prefs().setDouble(SettingsKeys::lastPositionBible, 4.0);
        const QString link = QStringLiteral("/getpubaudiolink");
        if (linkFetchedAheadFails) {
            // Both ways to a link fail once.
            standIn.server->failNext(link, fake::Fault::httpStatus(503));
            standIn.server->failNext(QStringLiteral("/getfilelink"), fake::Fault::httpStatus(503));
        }
        standIn.server->failNext(link, fake::Fault::hold());
        fx.handler().clearUrlCache();
        fx.lists().refresh();
        QTRY_COMPARE_WITH_TIMEOUT(standIn.server->heldRequests(), 1, 10000);
        QCOMPARE(fx.playback().currentChapterValue().id(), restored.id());
        // Its saved second, also when the engine holds it at another place.
        QCOMPARE(fx.state->clock()->position(), qint64(4000));
        QCOMPARE(fx.state->clock()->duration(), qint64(0));
        QVERIFY(!fx.state->clock()->live());

        for (const QString &press : presses) {
            if (press == QLatin1String("play"))
                fx.playback().play();
            else if (press == QLatin1String("pause"))
                fx.playback().pause();
            else if (press == QLatin1String("next"))
                fx.playback().skipNext();
            else if (press == QLatin1String("repeat all")) {
                while (fx.playback().loopMode() != PlayerLoopMode::all)
                    fx.playback().toggleRepeat();
            } else
                fx.playback().skipPrevious();
        }
        const int loads = fx.handler().generation();
        roundTrip(fx);
        if (restored.id() != first.id())
            QVERIFY2(mpvOf(fx).playerPath() != firstPath || mpvOf(fx).playerPaused(),
                     "the first chapter sounds under another one's name");

        QCOMPARE(standIn.server->releaseHeld(), 1);
        QTRY_VERIFY(!fx.session().restoring());
        if (sounds >= 0) {
            const BibleChapter heard = fx.lists().bible().at(sounds);
            roundTrip(fx);
            QVERIFY(hears(fx, heard.id()));
            // Not opened again under the user.
            if (restored.id() == first.id())
                QCOMPARE(fx.handler().generation(), loads);
            QVERIFY(fx.playback().isPlaying());
            QCOMPARE(fx.playback().currentChapterValue().id(), heard.id());
            // From the second shown: the restored one's.
            if (heard.id() == restored.id())
                QTRY_VERIFY(fx.handler().engine()->position() >= 4000);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(fx.handler().reportsItem(restored.id()), 10000);
        QTRY_VERIFY(!fx.session().restoring());
        roundTrip(fx);
        QVERIFY(mpvOf(fx).playerPaused());
        QVERIFY(!fx.playback().isPlaying());
        // Opened at its second (read from libmpv itself).
        QTRY_VERIFY2(qAbs(mpvOf(fx).playerPosition() - 4000) <= 50,
                     qPrintable(QString::number(mpvOf(fx).playerPosition())));
    }

    // On libmpv, against the stand-in pCloud: the user asks for another
    // chapter while one plays, and its link is held back. The chapter
    // before falls silent at once, while the window and its button go on
    // showing playback, and no place is saved under the new chapter's name
    // before it is open. Then the link comes and the chapter plays, or the
    // server goes away or refuses the stream: nothing resumes the chapter
    // before, nothing shows as playing, and the user is told why.
    void theItemBeforeFallsSilentWhileTheLinkIsAwaited_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("notice"); // the error the user is told; none when it plays
        const QString plays = QStringLiteral("plays");
        const QString serverGone = QStringLiteral("server gone");
        const QString refused = QStringLiteral("stream refused");
        for (const char *way : {"pick", "next", "previous", "favourite", "history", "from a song"})
            QTest::addRow("%s, %s", way, qPrintable(plays)) << QString::fromLatin1(way) << plays << QString();
        for (const char *way : {"pick", "next", "favourite", "history"}) {
            QTest::addRow("%s, %s", way, qPrintable(serverGone))
                << QString::fromLatin1(way) << serverGone
                << QStringLiteral("Сървърът не отговаря: „Битие 2“ не може да се зареди. Проверете връзката.");
            QTest::addRow("%s, %s", way, qPrintable(refused))
                << QString::fromLatin1(way) << refused
                << QStringLiteral("Сървърът не пусна „Битие 2“. Опитайте пак по-късно.");
        }
    }

    void theItemBeforeFallsSilentWhileTheLinkIsAwaited()
    {
        QFETCH(QString, way);
        QFETCH(QString, outcome);
        QFETCH(QString, notice);
        StandIn standIn;
        QVERIFY(standIn.listening);
        AppSetup setup;
        setup.api = standIn.server->apiUrl();
        setup.worship = ChapterList{localSong(0, QStringLiteral("tone_20s.mp3"))};
        setup.realEngines = true;
        AppFixture fx(setup);
        // A place saved by an earlier run: progress is saved from the start.
        fx.prefs().setString(SettingsKeys::lastChapterNameBible, QStringLiteral("0003_Битие_03"));
        fx.prefs().setDouble(SettingsKeys::lastPositionBible, 1.0);
        QVERIFY(fx.start());
        QTRY_COMPARE_WITH_TIMEOUT(fx.lists().bible().size(), 3, 10000);
        QVERIFY(fx.settle());
        QVERIFY(fx.session().progressArmed());

        // What plays first: a song, the third chapter (for "previous"), or
        // the first; the second is the one asked for.
        const BibleChapter item = fx.lists().bible().at(1);
        if (way == QLatin1String("from a song")) {
            wait(fx.playback().selectChapter(0, PlaybackSource::worship));
            QVERIFY(hears(fx, localSong(0).id()));
        } else {
            const int first = way == QLatin1String("previous") ? 2 : 0;
            wait(fx.playback().selectChapter(first, PlaybackSource::bible));
            QVERIFY(hears(fx, fx.lists().bible().at(first).id()));
        }
        const QString before = mpvOf(fx).playerPath();

        standIn.server->failNext(QStringLiteral("/getpubaudiolink"), fake::Fault::hold());
        ask(fx, way, item, PlaybackSource::bible, 1);
        QTRY_COMPARE_WITH_TIMEOUT(standIn.server->heldRequests(), 1, 10000);
        QCOMPARE(fx.handler().currentItemId(), item.id());
        QTRY_VERIFY(!fx.handler().engine()->playing());
        roundTrip(fx);
        QVERIFY2(mpvOf(fx).playerPaused(), "the item before sounds under the new one's name");
        // Paused, not dropped: the engine still holds the item before.
        QCOMPARE(mpvOf(fx).playerPath(), before);
        QVERIFY(fx.playback().isPlaying());
        QCOMPARE(fx.playback().currentChapterValue().id(), item.id());
        QVERIFY(fx.prefs().stringValue(SettingsKeys::lastChapterNameBible) != item.displayName());
        for (const HistoryEntry &row : fx.db().getHistory())
            QVERIFY(row.displayName != item.displayName());

        QSignalSpy posted(fx.state->notices(), &Notices::posted);
        if (outcome == QLatin1String("plays")) {
            QCOMPARE(standIn.server->releaseHeld(), 1);
            QVERIFY(hears(fx, item.id()));
            QVERIFY(fx.playback().isPlaying());
            if (way == QLatin1String("favourite") || way == QLatin1String("history"))
                QTRY_VERIFY(fx.handler().engine()->position() >= 5000);
            return;
        }
        if (outcome == QLatin1String("server gone")) {
            standIn.server.reset();
        } else {
            standIn.server->failNext(fake::FakePCloudServer::filePath(), fake::Fault::httpStatus(503));
            QCOMPARE(standIn.server->releaseHeld(), 1);
        }
        const auto error = [&posted] {
            for (const QList<QVariant> &args : std::as_const(posted)) {
                if (args.at(0).value<Notice>().kind == NoticeKind::Error)
                    return args.at(0).value<Notice>().text;
            }
            return QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!error().isEmpty(), 20000);
        QCOMPARE(error(), notice);
        QTRY_VERIFY(!fx.playback().isPlaying());
        roundTrip(fx);
        QVERIFY(mpvOf(fx).playerPaused());
        QVERIFY(!fx.handler().engine()->playing());
        QCOMPARE(fx.handler().currentItemId(), item.id());
    }
};

QTEST_MAIN(TestAppWaits)
#include "test_app_waits.moc"
