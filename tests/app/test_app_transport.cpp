// The transport as the user drives it, on the real players: "next" and
// "previous" once the item that plays has left the list, and a pause pressed
// while the item to be played next is still on its way.

#include "app_fixture.h"
#include "audio/mpv_engine.h"
#include "fake_pcloud_server.h"
#include "features/desktop/mpris_service.h"
#include "settings/settings_keys.h"
#include "wait.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <algorithm>

using namespace lumora;
using lumora::test::AppFixture;
using lumora::test::AppSetup;
using lumora::test::localChapters;
using lumora::test::localSong;
using lumora::test::wait;

namespace {

// Songs long enough not to end by themselves while a test runs.
ChapterList songs(int n)
{
    ChapterList out;
    for (int i = 0; i < n; ++i)
        out << localSong(i, QStringLiteral("tone_20s.mp3"));
    return out;
}

ChapterList without(ChapterList list, int index)
{
    list.removeAt(index);
    return list;
}

MpvEngine &mpvOf(AppFixture &fx) { return static_cast<MpvEngine &>(*fx.handler().engine()); }

// The engine has the newest load's item open and plays it.
bool hears(AppFixture &fx, const QString &id)
{
    return QTest::qWaitFor([&] { return fx.handler().reportsItem(id) && fx.handler().engine()->playing(); }, 10000);
}

// A round trip to libmpv: every command sent before it has been carried out.
void roundTrip(AppFixture &fx) { wait(fx.handler().engine()->setSpeed(fx.playback().currentSpeed())); }

// Three chapters of Битие in the stand-in's folder: the first one of the
// given recording, the others of 20 seconds.
QString makeLibrary(const QString &root, const QString &firstFile)
{
    const QString bible = root + QStringLiteral("/Аудио Библия/Битие");
    QDir().mkpath(bible);
    for (int i = 1; i <= 3; ++i)
        test::copyFixture(
            i == 1 ? firstFile : QStringLiteral("tone_20s.mp3"),
            bible + QStringLiteral("/%1_Битие_%2.mp3").arg(i, 4, 10, QLatin1Char('0')).arg(i, 2, 10, QLatin1Char('0')));
    return root;
}

// The stand-in pCloud with its public-link code set while it lives.
struct StandIn
{
    explicit StandIn(const QString &firstFile)
        : server(makeLibrary(dir.root() + QStringLiteral("/lib"), firstFile))
    {
        listening = server.listen();
        qputenv("LUMORA_PCLOUD_CODE", server.code().toUtf8());
    }
    ~StandIn() { qunsetenv("LUMORA_PCLOUD_CODE"); }

    test::TestEnv dir; // first: the folder exists before the server reads it
    fake::FakePCloudServer server;
    bool listening = false;
};

} // namespace

class TestAppTransport : public QObject
{
    Q_OBJECT

private slots:
    // The song that plays (or is paused) leaves the list: hidden by the
    // user, or missing from a new listing. What follows it is what followed
    // it before, and what precedes it what preceded it; nothing is skipped.
    void stepsFromAnItemThatLeftTheList_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("playing");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("loop");
        QTest::addColumn<QString>("expected"); // empty: nothing else is loaded

        const QString hide = QStringLiteral("hide");
        const QString listing = QStringLiteral("listing");
        const QString next = QStringLiteral("next");
        const QString previous = QStringLiteral("previous");
        const QString end = QStringLiteral("end");
        const QString none = QStringLiteral("none");
        const auto song = [](int i) { return QStringLiteral("song-%1").arg(i); };

        QTest::newRow("hidden in the middle, next") << hide << 2 << false << next << none << song(3);
        QTest::newRow("hidden in the middle, previous") << hide << 2 << false << previous << none << song(1);
        QTest::newRow("hidden first, next") << hide << 0 << false << next << none << song(1);
        QTest::newRow("hidden first, previous") << hide << 0 << false << previous << none << QString();
        QTest::newRow("hidden last, next") << hide << 4 << false << next << none << QString();
        QTest::newRow("hidden last, previous") << hide << 4 << false << previous << none << song(3);
        QTest::newRow("hidden while paused, next") << hide << 2 << true << next << none << song(3);
        QTest::newRow("gone from the listing, next") << listing << 2 << false << next << none << song(3);
        QTest::newRow("gone from the listing while paused, next") << listing << 2 << true << next << none << song(3);
        QTest::newRow("gone from the listing while paused, previous")
            << listing << 2 << true << previous << none << song(1);
        QTest::newRow("gone from the listing at the start, next") << listing << 0 << true << next << none << song(1);
        QTest::newRow("gone from the listing at the end, previous")
            << listing << 4 << true << previous << none << song(3);
        QTest::newRow("hidden in the middle, its end") << hide << 2 << false << end << none << song(3);
        QTest::newRow("gone from the listing, its end") << listing << 2 << false << end << none << song(3);
        QTest::newRow("hidden in the middle, its end, loop book")
            << hide << 2 << false << end << QStringLiteral("book") << song(3);
        QTest::newRow("hidden in the middle, its end, loop all")
            << hide << 2 << false << end << QStringLiteral("all") << song(3);
        QTest::newRow("hidden last, its end, loop all")
            << hide << 4 << false << end << QStringLiteral("all") << song(0);
        QTest::newRow("hidden last, its end") << hide << 4 << false << end << none << QString();
    }

    void stepsFromAnItemThatLeftTheList()
    {
        QFETCH(QString, change);
        QFETCH(int, playing);
        QFETCH(bool, paused);
        QFETCH(QString, action);
        QFETCH(QString, loop);
        QFETCH(QString, expected);
        AppSetup setup;
        setup.bible = localChapters(2, QStringLiteral("tone_20s.mp3"));
        setup.worship = songs(5);
        setup.realEngines = true;
        AppFixture fx(setup);
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        while (loopModeName(fx.playback().loopMode()) != loop)
            fx.playback().toggleRepeat();

        const QString playingId = songs(5).at(playing).id();
        wait(fx.playback().selectChapter(playing, PlaybackSource::worship));
        QVERIFY(hears(fx, playingId));
        if (paused) {
            fx.playback().playPause();
            QTRY_VERIFY(!fx.handler().engine()->playing());
        }
        if (change == QLatin1String("hide"))
            fx.lists().hideWorshipTrack(playingId);
        else
            fx.lists().replace(without(songs(5), playing), PlaybackSource::worship);
        QCOMPARE(fx.lists().allWorship().size(), 4);
        QCOMPARE(fx.playback().currentChapterValue().id(), playingId);
        const int loads = fx.handler().generation();
        QSignalSpy ended(fx.handler().engine(), &PlaybackEngine::processingStateChanged);

        // The media session offers the step only when there is one to take.
        MprisService mpris(*fx.state, nullptr, QDBusConnection(QStringLiteral("lumora-no-bus")));
        if (action == QLatin1String("next")) {
            QCOMPARE(mpris.canGoNext(), !expected.isEmpty());
            fx.playback().skipNext();
        } else if (action == QLatin1String("previous")) {
            QCOMPARE(mpris.canGoPrevious(), !expected.isEmpty());
            fx.playback().skipPrevious();
        } else {
            QTRY_VERIFY(fx.handler().engine()->duration() > 1000);
            fx.playback().seekTo(fx.handler().engine()->duration() - 300);
        }

        if (expected.isEmpty()) {
            // The handler has taken the end once the report reaches a later
            // listener.
            if (action == QLatin1String("end"))
                QTRY_VERIFY_WITH_TIMEOUT(std::any_of(ended.cbegin(), ended.cend(),
                                                     [](const QList<QVariant> &report) {
                                                         return report.at(0).value<EngineProcessingState>()
                                                                == EngineProcessingState::completed;
                                                     }),
                                         10000);
            QCOMPARE(fx.handler().generation(), loads);
            QCOMPARE(fx.handler().currentItemId(), playingId);
            QCOMPARE(fx.playback().currentChapterValue().id(), playingId);
            return;
        }
        QVERIFY(hears(fx, expected));
        QCOMPARE(fx.handler().generation(), loads + 1);
        QCOMPARE(fx.playback().currentChapterValue().id(), expected);
        const ChapterList &list = fx.lists().allWorship();
        QCOMPARE(fx.playback().currentIndex(),
                 int(std::find_if(list.cbegin(), list.cend(), [&](const BibleChapter &c) { return c.id() == expected; })
                     - list.cbegin()));
        QVERIFY(fx.playback().isPlaying());
    }

    // The alternating mode, one song after each chapter: the song that
    // plays is hidden; after the chapter that follows it, the songs go on
    // with the one that came after the hidden song.
    void alternatingAfterTheSongLeftTheList()
    {
        AppSetup setup;
        setup.bible = localChapters(4, QStringLiteral("tone_20s.mp3"));
        setup.worship = songs(5);
        setup.realEngines = true;
        AppFixture fx(setup);
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        fx.playback().setAltBibleTarget(1);
        fx.playback().setAltWorshipTarget(1);
        fx.playback().setAltEnabled(true);
        wait(fx.playback().selectChapter(1, PlaybackSource::bible));
        QVERIFY(hears(fx, QStringLiteral("bible-1")));
        const auto playToItsEnd = [&fx] {
            QTRY_VERIFY(fx.handler().engine()->duration() > 1000);
            fx.playback().seekTo(fx.handler().engine()->duration() - 300);
        };
        playToItsEnd();
        QVERIFY(hears(fx, QStringLiteral("song-0")));
        // The next song after a chapter is song-1; skip on to song-2 the
        // user's way and hide it while it plays.
        fx.playback().skipNext();
        fx.playback().skipNext();
        QVERIFY(hears(fx, QStringLiteral("song-2")));
        fx.lists().hideWorshipTrack(QStringLiteral("song-2"));
        playToItsEnd();
        QVERIFY(hears(fx, QStringLiteral("bible-2")));
        playToItsEnd();
        QVERIFY(hears(fx, QStringLiteral("song-3")));
        QCOMPARE(fx.playback().currentChapterValue().id(), QStringLiteral("song-3"));
    }

    // A chapter that plays, or is paused, is gone from the next listing of
    // the stand-in (a real refresh): it stays the one named, and "next"
    // goes to the chapter that followed it.
    void nextAfterARefreshDroppedTheChapter_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::newRow("playing") << false;
        QTest::newRow("paused") << true;
    }

    void nextAfterARefreshDroppedTheChapter()
    {
        QFETCH(bool, paused);
        StandIn standIn(QStringLiteral("tone_20s.mp3"));
        QVERIFY(standIn.listening);
        AppSetup setup;
        setup.api = standIn.server.apiUrl();
        setup.realEngines = true;
        AppFixture fx(setup);
        QVERIFY(fx.start());
        QTRY_COMPARE_WITH_TIMEOUT(fx.lists().bible().size(), 3, 10000);
        QVERIFY(fx.settle());
        const QString second = fx.lists().bible().at(1).id();
        const QString third = fx.lists().bible().at(2).id();
        wait(fx.playback().selectChapter(1, PlaybackSource::bible));
        QVERIFY(hears(fx, second));
        if (paused) {
            fx.playback().playPause();
            QTRY_VERIFY(!fx.handler().engine()->playing());
        }
        QVERIFY(QFile::remove(standIn.server.root() + QStringLiteral("/Аудио Библия/Битие/0002_Битие_02.mp3")));
        QSignalSpy refreshed(&fx.lists(), &LibraryLists::refreshed);
        fx.lists().refresh();
        QVERIFY(refreshed.wait(10000));
        QVERIFY(fx.settle());
        QCOMPARE(fx.lists().bible().size(), 2);
        QCOMPARE(fx.handler().currentItemId(), second);
        QCOMPARE(fx.playback().currentChapterValue().id(), second);
        QCOMPARE(fx.playback().isPlaying(), !paused);

        fx.playback().skipNext();
        QVERIFY(hears(fx, third));
        QCOMPARE(fx.playback().currentIndex(), 1);
    }

    // A pause pressed (the window's key, the media keys) while the next
    // chapter is on its way, its link slow to come: between two chapters,
    // after a pick, after "next". The last press wins: the chapter opens
    // at its start and stays paused, the button shows play, the place saved
    // is not moved, and a play afterwards plays that chapter. Pressed twice
    // (pause, then play), the chapter plays once it is open and the one
    // before does not sound again meanwhile.
    void pauseWhileTheNextItemIsOnItsWay_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("playAgain");
        const QString end = QStringLiteral("end of the chapter");
        const QString pick = QStringLiteral("pick");
        const QString next = QStringLiteral("next");
        const QString space = QStringLiteral("space");
        const QString mediaPause = QStringLiteral("media Pause");
        const QString mediaPlayPause = QStringLiteral("media PlayPause");
        for (const QString &step : {end, pick, next}) {
            for (const QString &press : {space, mediaPause, mediaPlayPause})
                QTest::addRow("%s, %s", qPrintable(step), qPrintable(press)) << step << press << false;
            QTest::addRow("%s, space twice", qPrintable(step)) << step << space << true;
        }
    }

    void pauseWhileTheNextItemIsOnItsWay()
    {
        QFETCH(QString, step);
        QFETCH(QString, press);
        QFETCH(bool, playAgain);
        // A stream cannot be sought ahead of what has come: the chapter that
        // is to end is a short one.
        const bool toItsEnd = step == QLatin1String("end of the chapter");
        StandIn standIn(toItsEnd ? QStringLiteral("tone_2s.mp3") : QStringLiteral("tone_20s.mp3"));
        QVERIFY(standIn.listening);
        AppSetup setup;
        setup.api = standIn.server.apiUrl();
        setup.realEngines = true;
        AppFixture fx(setup);
        // A place saved by an earlier run: progress is saved from the start.
        fx.prefs().setString(SettingsKeys::lastChapterNameBible, QStringLiteral("0001_Битие_01"));
        fx.prefs().setDouble(SettingsKeys::lastPositionBible, 1.0);
        MprisService mpris(*fx.state, nullptr, QDBusConnection(QStringLiteral("lumora-no-bus")));
        QVERIFY(fx.start());
        QTRY_COMPARE_WITH_TIMEOUT(fx.lists().bible().size(), 3, 10000);
        QVERIFY(fx.settle());
        QVERIFY(fx.session().progressArmed());
        const QString first = fx.lists().bible().at(0).id();
        const QString second = fx.lists().bible().at(1).id();
        wait(fx.playback().selectChapter(0, PlaybackSource::bible));
        QVERIFY(hears(fx, first));

        // The next chapter's link is kept back until the press is made.
        standIn.server.failNext(QStringLiteral("/getpubaudiolink"), fake::Fault::hold());
        if (step == QLatin1String("pick")) {
            fx.playback().select(1, Source::Bible);
        } else if (step == QLatin1String("next")) {
            fx.playback().skipNext();
        }
        QTRY_COMPARE_WITH_TIMEOUT(standIn.server.heldRequests(), 1, 10000);
        QCOMPARE(fx.handler().currentItemId(), second);
        // For the user it goes on playing, and the button says so.
        QVERIFY(fx.playback().isPlaying());
        QVERIFY(mpris.playbackStatus() == QLatin1String("Playing"));

        if (press == QLatin1String("space"))
            fx.playback().playPause();
        else if (press == QLatin1String("media Pause"))
            mpris.pause();
        else
            mpris.playPause();
        QTRY_VERIFY(!fx.playback().isPlaying());
        QTRY_VERIFY(!fx.handler().engine()->playing());
        if (playAgain) {
            fx.playback().playPause();
            QVERIFY(fx.playback().isPlaying());
            // The chapter before stays silent while the next one is awaited.
            roundTrip(fx);
            QVERIFY(mpvOf(fx).playerPaused());
        }

        QCOMPARE(standIn.server.releaseHeld(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(fx.handler().reportsItem(second), 10000);
        if (playAgain) {
            QVERIFY(hears(fx, second));
            QVERIFY(fx.playback().isPlaying());
            return;
        }
        roundTrip(fx);
        QVERIFY(mpvOf(fx).playerPaused());
        QVERIFY(!fx.handler().engine()->playing());
        QVERIFY(!fx.playback().isPlaying());
        QCOMPARE(mpris.playbackStatus(), QStringLiteral("Paused"));
        QCOMPARE(fx.playback().currentChapterValue().id(), second);
        QVERIFY(fx.handler().engine()->position() < 1000);
        // Nothing of the chapter before is kept under the new one's name.
        const QString secondName = fx.lists().bible().at(1).displayName();
        if (fx.prefs().stringValue(SettingsKeys::lastChapterNameBible) == secondName)
            QVERIFY(fx.prefs().doubleValue(SettingsKeys::lastPositionBible) < 1.0);
        for (const HistoryEntry &row : fx.db().getHistory()) {
            if (row.displayName == secondName)
                QVERIFY(row.positionSeconds < 1.0);
        }

        // Play afterwards plays the chapter that is open, from its start.
        fx.playback().playPause();
        QVERIFY(hears(fx, second));
        QVERIFY(fx.playback().isPlaying());
        QCOMPARE(fx.handler().currentItemId(), second);
        QVERIFY(fx.handler().engine()->position() < 5000);
    }
};

QTEST_GUILESS_MAIN(TestAppTransport)
#include "test_app_transport.moc"
