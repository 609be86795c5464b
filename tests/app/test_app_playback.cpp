#include "app_fixture.h"

#include "platform/time_scale.h"
#include "settings/settings_keys.h"
#include "wait.h"

using namespace lumora;
using lumora::test::AppFixture;
using lumora::test::AppSetup;
using lumora::test::localChapter;
using lumora::test::localChapters;
using lumora::test::localSong;
using lumora::test::localSongs;
using lumora::test::pcloudChapter;
using lumora::test::wait;

namespace {

// Every load the handler makes, as "b10" (Bible index 10) or "w0".
struct LoadLog
{
    explicit LoadLog(AppFixture &fx)
    {
        QObject::connect(&fx.handler(), &BibleAudioHandler::currentItemChanged, fx.state.get(), [this, &fx] {
            entries << (fx.handler().source() == PlaybackSource::bible ? QStringLiteral("b") : QStringLiteral("w"))
                           + QString::number(fx.handler().currentIndex());
        });
    }
    QStringList entries;
};

// One song title in two folders: a new and an old arrangement.
ChapterList twoOfOneName()
{
    const QString title = QStringLiteral("Алилуя");
    return {BibleChapter(QStringLiteral("new-1"), QStringLiteral("1"), QStringLiteral("Нови"), title,
                         QStringLiteral("Нови"), title, test::fixture(QStringLiteral("tone_1s.mp3"))),
            BibleChapter(QStringLiteral("old-1"), QStringLiteral("1"), QStringLiteral("Стари"), title,
                         QStringLiteral("Стари"), title, test::fixture(QStringLiteral("tone_2s.mp3")))};
}

QStringList words(const char *text) { return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Plays the item now loading to its end, once it is open and playing.
bool playToEnd(AppFixture &fx)
{
    if (!QTest::qWaitFor([&fx] { return fx.mainEngine->pendingOpens() == 0 && fx.mainEngine->playing(); }, 5000))
        return false;
    fx.mainEngine->finish();
    return true;
}

} // namespace

// What the window tells the one handler to play.
class TestAppPlayback : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TimeScale::setFactor(1.0); }

    void alternating_data()
    {
        QTest::addColumn<int>("bibleCount");
        QTest::addColumn<int>("songCount");
        QTest::addColumn<int>("bibleTarget");
        QTest::addColumn<int>("songTarget");
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("3 and 1 from chapter 10") << 20 << 3 << 3 << 1 << 10 << words("b10 b11 b12 w0 b13");
        QTest::newRow("empty worship list") << 20 << 0 << 2 << 1 << 10 << words("b10 b11 b12 b13");
        QTest::newRow("last Bible chapter comes back") << 12 << 2 << 1 << 1 << 11 << words("b11 w0 b11");
        QTest::newRow("songs wrap round") << 20 << 2 << 1 << 1 << 3 << words("b3 w0 b4 w1 b5 w0");
    }

    void alternating()
    {
        QFETCH(int, bibleCount);
        QFETCH(int, songCount);
        QFETCH(int, bibleTarget);
        QFETCH(int, songTarget);
        QFETCH(int, start);
        QFETCH(QStringList, expected);
        AppFixture fx(localChapters(bibleCount), localSongs(songCount));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        fx.playback().setAltBibleTarget(bibleTarget);
        fx.playback().setAltWorshipTarget(songTarget);
        fx.playback().setAltEnabled(true);
        LoadLog log(fx);
        wait(fx.playback().selectChapter(start, PlaybackSource::bible));
        for (qsizetype i = 1; i < expected.size(); ++i) {
            QVERIFY(playToEnd(fx));
            QTRY_COMPARE(log.entries.size(), i + 1);
        }
        QCOMPARE(log.entries, expected);
        QCOMPARE(fx.prefs().boolValue(SettingsKeys::altEnabled), true);
        // The window names what the handler loaded.
        QCOMPARE(fx.playback().currentChapterValue().id(), fx.handler().currentItemId());
    }

    void chapterSleepTimerStopsWithoutCounting()
    {
        AppFixture fx(localChapters(20), localSongs(2));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        fx.playback().setAltBibleTarget(3);
        fx.playback().setAltEnabled(true);
        fx.sleep().setChapters(2);
        LoadLog log(fx);
        wait(fx.playback().selectChapter(10, PlaybackSource::bible));
        QVERIFY(playToEnd(fx));
        QTRY_COMPARE(log.entries.size(), 2);
        QVERIFY(playToEnd(fx));
        QTRY_COMPARE(fx.sleep().chaptersLeft(), 0);
        QVERIFY(!fx.playback().isPlaying());
        QVERIFY(!fx.mainEngine->playing());
        // Nothing more is loaded after the pause (a short wait proves it), and
        // the end that paused was not counted by the alternating mode.
        QTest::qWait(100);
        QCOMPARE(log.entries, words("b10 b11"));
        QCOMPARE(fx.playback().altBibleCount(), 1);
    }

    void minuteSleepTimerCountsDownAndPauses()
    {
        TimeScale::setFactor(0.001); // a minute lasts 60 ms
        AppFixture fx({localChapter(0, QStringLiteral("Битие"), QStringLiteral("tone_60s.mp3"))});
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        wait(fx.playback().selectChapter(0, PlaybackSource::bible));
        QTRY_VERIFY(fx.playback().isPlaying());
        QList<int> shown;
        connect(&fx.sleep(), &SleepTimers::changed, this, [&] { shown << fx.sleep().minutesLeft(); });
        fx.sleep().setMinutes(30);
        QCOMPARE(fx.sleep().minutesLeft(), 30);
        QTRY_VERIFY_WITH_TIMEOUT(!fx.playback().isPlaying(), 5000);
        QCOMPARE(fx.sleep().minutesLeft(), 0);
        QVERIFY(!fx.mainEngine->playing());
        QVERIFY(!fx.sleep().tickerRunning());
        // The display went down a minute at a time.
        for (int i = 1; i < shown.size(); ++i)
            QVERIFY(shown.at(i) == shown.at(i - 1) - 1 || shown.at(i) == 0);
        QVERIFY(shown.size() >= 20);
    }

    // The place is saved every few seconds while an item plays; where the
    // listening stops (the user pauses, the item timer pauses at an end, the
    // program quits) is saved at once, so that the next run starts there and
    // not some seconds earlier, or on the item before.
    void placeSavedWhereListeningStops_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::addColumn<double>("expected");
        QTest::newRow("paused by the user") << QStringLiteral("pause") << 17.5;
        QTest::newRow("item timer at the end") << QStringLiteral("item timer") << 60.0;
        QTest::newRow("quit while playing") << QStringLiteral("quit") << 17.5;
        QTest::newRow("quit after a pause") << QStringLiteral("pause, quit") << 17.5;
    }

    void placeSavedWhereListeningStops()
    {
        QFETCH(QString, stop);
        QFETCH(double, expected);
        TimeScale::setFactor(1000); // no two saves by the clock within this test
        AppFixture fx(localChapters(3, QStringLiteral("tone_60s.mp3")));
        fx.prefs().setString(SettingsKeys::lastChapterNameBible, localChapter(1).displayName());
        fx.prefs().setDouble(SettingsKeys::lastPositionBible, 3.0);
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        QVERIFY(fx.session().progressArmed());
        if (stop == QLatin1String("item timer"))
            fx.sleep().setChapters(1);
        wait(fx.playback().selectChapter(2, PlaybackSource::bible));
        QVERIFY(fx.mainEngine->playing());
        fx.mainEngine->reportPosition(17500);

        if (stop.startsWith(QLatin1String("pause"))) {
            fx.playback().pause();
            QTRY_VERIFY(!fx.playback().isPlaying());
        } else if (stop == QLatin1String("item timer")) {
            fx.mainEngine->finish();
            QTRY_VERIFY(!fx.playback().isPlaying());
        }
        if (stop.endsWith(QLatin1String("quit")))
            fx.state->dispose();
        QCOMPARE(fx.prefs().stringValue(SettingsKeys::lastChapterNameBible), localChapter(2).displayName());
        QCOMPARE(fx.prefs().doubleValue(SettingsKeys::lastPositionBible), expected);
        const QList<HistoryEntry> history = fx.db().getHistory();
        QVERIFY(!history.isEmpty());
        QCOMPARE(history.first().displayName, localChapter(2).displayName());
        QCOMPARE(history.first().positionSeconds, expected);
    }

    // The chapter restored at start waits paused at its saved second. Until
    // it is heard, nothing of it is saved again: its history row keeps the
    // day it was last heard, not the day the program was opened, and its
    // place is not written over. Once it plays, it is saved as usual.
    void restoredItemNotSavedUntilHeard_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("left paused") << false;
        QTest::newRow("left paused, then quit") << true;
    }

    void restoredItemNotSavedUntilHeard()
    {
        QFETCH(bool, quit);
        AppFixture fx(localChapters(3, QStringLiteral("tone_60s.mp3")));
        const QString name = localChapter(1).displayName();
        fx.prefs().setString(SettingsKeys::lastChapterNameBible, name);
        fx.prefs().setDouble(SettingsKeys::lastPositionBible, 7.0);
        const qint64 lastHeard = 1700000000000; // a day long past
        fx.db().addHistory({name, localChapter(1).folderName(), 7.0, lastHeard});
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        QCOMPARE(fx.handler().currentItemId(), localChapter(1).id());
        QTRY_COMPARE(fx.mainEngine->position(), 7000);
        fx.mainEngine->reportPosition(7100);
        if (quit)
            fx.state->dispose();
        QList<HistoryEntry> history = fx.db().getHistory();
        QCOMPARE(history.size(), 1);
        QCOMPARE(history.first().timestamp, lastHeard);
        QCOMPARE(fx.prefs().doubleValue(SettingsKeys::lastPositionBible), 7.0);
        if (quit)
            return;

        fx.playback().play();
        QTRY_VERIFY(fx.mainEngine->playing());
        fx.mainEngine->reportPosition(9000);
        history = fx.db().getHistory();
        QCOMPARE(history.size(), 1);
        QVERIFY(history.first().timestamp > lastHeard);
        QCOMPARE(history.first().positionSeconds, 9.0);
        QCOMPARE(fx.prefs().doubleValue(SettingsKeys::lastPositionBible), 9.0);
    }

    void sleepTimerKindsReplaceEachOther()
    {
        AppFixture fx(localChapters(2));
        QVERIFY(fx.start());
        fx.sleep().setMinutes(15);
        QVERIFY(fx.handler().hasSleepTimer());
        fx.sleep().setChapters(3);
        QVERIFY(!fx.handler().hasSleepTimer());
        QCOMPARE(fx.sleep().minutesLeft(), 0);
        QCOMPARE(fx.sleep().chaptersLeft(), 3);
        fx.sleep().setMinutes(5);
        QCOMPARE(fx.sleep().chaptersLeft(), 0);
        fx.sleep().cancel();
        QVERIFY(!fx.handler().hasSleepTimer());
        QCOMPARE(fx.sleep().minutesLeft(), 0);
    }

    void worshipPickRemembersBibleIndex()
    {
        AppFixture fx(localChapters(8), localSongs(3));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        wait(fx.playback().selectChapter(5, PlaybackSource::bible));
        fx.view().setTabIndex(1);
        wait(fx.playback().selectChapter(1, PlaybackSource::worship));
        QCOMPARE(fx.playback().lastBibleIndex(), 5);
        QCOMPARE(fx.playback().source(), PlaybackSource::worship);
        QCOMPARE(fx.handler().source(), PlaybackSource::worship);
        QCOMPARE(fx.handler().currentItemId(), QStringLiteral("song-1"));
        QCOMPARE(fx.mainEngine->current(), localSong(1).audioUriStr());
        QCOMPARE(fx.view().tabIndex(), 0);
        QCOMPARE(fx.prefs().stringValue(SettingsKeys::playbackSource), QStringLiteral("worship"));
    }

    // The "Слушаш:" line's icon says where the item comes from as soon as it
    // is loaded, before any play: the restored chapter at start is one.
    void streamingKnownBeforePlay_data()
    {
        QTest::addColumn<bool>("downloaded");
        QTest::newRow("stream") << false;
        QTest::newRow("downloaded copy") << true;
    }

    void streamingKnownBeforePlay()
    {
        QFETCH(bool, downloaded);
        AppSetup setup;
        setup.bible = ChapterList{pcloudChapter(0), pcloudChapter(1)};
        setup.fakeMedia = true;
        AppFixture fx(setup);
        fx.mainMedia->anyLink = QStringLiteral("http://127.0.0.1:1/stream.mp3");
        if (downloaded)
            fx.mainMedia->downloaded.insert(setup.bible.at(0).id(), test::fixture(QStringLiteral("tone_1s.mp3")));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        QVERIFY(fx.playback().hasCurrentChapter());
        QTRY_COMPARE(fx.playback().isStreaming(), !downloaded);
        QVERIFY(!fx.playback().isPlaying());
    }

    // The notice names what was picked: a chapter, or a song.
    void randomPickOnListOfOne_data()
    {
        QTest::addColumn<bool>("songs");
        QTest::addColumn<QString>("text");
        QTest::newRow("Bible") << false << QStringLiteral("Избрана е случайна глава");
        QTest::newRow("worship") << true << QStringLiteral("Избрана е случайна песен");
    }

    void randomPickOnListOfOne()
    {
        QFETCH(bool, songs);
        QFETCH(QString, text);
        AppFixture fx(localChapters(1), localSongs(1));
        QVERIFY(fx.start());
        if (songs) {
            wait(fx.playback().selectChapter(0, PlaybackSource::worship));
            fx.playback().pause();
            QTRY_VERIFY(!fx.playback().isPlaying());
        }
        QSignalSpy notices(fx.state->notices(), &Notices::posted);
        fx.playback().toggleShuffle();
        QTRY_VERIFY(fx.playback().isPlaying());
        QCOMPARE(fx.playback().currentIndex(), 0);
        QCOMPARE(notices.count(), 1);
        const Notice notice = notices.first().at(0).value<Notice>();
        QCOMPARE(notice.text, text);
        QCOMPARE(notice.durationMs, 2000);
    }

    void favoriteNotice_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("5.9 s") << 5.9 << QStringLiteral("Добавено в Любими на 0:05");
        QTest::newRow("187.4 s") << 187.4 << QStringLiteral("Добавено в Любими на 3:07");
        QTest::newRow("62 min") << 3725.0 << QStringLiteral("Добавено в Любими на 62:05");
    }

    void favoriteNotice()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(PlaybackController::favoriteNoticeText(seconds), text);
    }

    void favoriteSavedAtPosition()
    {
        AppFixture fx(localChapters(3));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        QCOMPARE(fx.playback().currentIndex(), 0);
        QSignalSpy notices(fx.state->notices(), &Notices::posted);
        fx.mainEngine->reportPosition(5900);
        fx.playback().saveFavorite();
        const Notice notice = notices.last().at(0).value<Notice>();
        QCOMPARE(notice.text, QStringLiteral("Добавено в Любими на 0:05"));
        QCOMPARE(notice.kind, NoticeKind::Success);
        QVERIFY(fx.view().favoriteFlash());
        QTRY_VERIFY_WITH_TIMEOUT(!fx.view().favoriteFlash(), 3000);
        const QList<FavoriteEntry> favs = fx.db().getFavorites();
        QCOMPARE(favs.size(), 1);
        QCOMPARE(favs.first().displayName, QStringLiteral("Битие 01"));
        QCOMPARE(favs.first().positionSeconds, 5.9);
    }

    void favoriteOfTheOtherSource()
    {
        AppFixture fx(localChapters(3), localSongs(3));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        wait(fx.playback().selectChapter(1, PlaybackSource::bible));
        fx.playback().playFavorite(localSong(2), 4.0);
        QTRY_COMPARE(fx.handler().currentItemId(), QStringLiteral("song-2"));
        QTRY_COMPARE(fx.mainEngine->position(), 4000);
        QCOMPARE(fx.playback().source(), PlaybackSource::worship);
        QCOMPARE(fx.playback().currentIndex(), 2);
        QCOMPARE(fx.playback().lastBibleIndex(), 1);
        // An item neither list holds does nothing.
        const int opens = int(fx.mainEngine->opened.size());
        fx.playback().playFavorite(localSong(9), 0);
        QTest::qWait(50); // proves that no load follows
        QCOMPARE(fx.handler().currentItemId(), QStringLiteral("song-2"));
        QCOMPARE(fx.mainEngine->opened.size(), opens);
    }

    // While paused, the worship list changes under the window; a favourite
    // picked then must play the song it names, not whatever stands at its
    // index in the list the handler had before.
    void favoriteAfterTheListChangedWhilePaused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a song hidden") << QStringLiteral("hide");
        QTest::newRow("the list replaced after a download") << QStringLiteral("replace");
    }

    void favoriteAfterTheListChangedWhilePaused()
    {
        QFETCH(QString, change);
        const BibleChapter grace(QStringLiteral("song-grace"), QStringLiteral("1"), QStringLiteral("Нови"),
                                 QStringLiteral("Благодат"), QStringLiteral("Нови"), QStringLiteral("Благодат"),
                                 test::fixture(QStringLiteral("tone_1s.mp3")));
        const BibleChapter light(QStringLiteral("song-light"), QStringLiteral("2"), QStringLiteral("Нови"),
                                 QStringLiteral("Светлина"), QStringLiteral("Нови"), QStringLiteral("Светлина"),
                                 test::fixture(QStringLiteral("tone_2s.mp3")));
        AppFixture fx(localChapters(2), {grace, light});
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        wait(fx.playback().selectChapter(0, PlaybackSource::worship));
        fx.playback().pause();
        QTRY_VERIFY(!fx.playback().isPlaying());
        if (change == QLatin1String("hide"))
            fx.lists().hideWorshipTrack(grace.id());
        else
            fx.lists().replace({light, grace}, PlaybackSource::worship);
        fx.playback().playFavorite(light, 1.0);
        QTRY_COMPARE(fx.handler().currentItemId(), light.id());
        QTRY_COMPARE(fx.mainEngine->current(), light.audioUriStr());
        QCOMPARE(fx.playback().currentChapterValue().id(), light.id());
    }

    // A skip after the list changed while paused goes on from the item that
    // was playing, and the window keeps naming what the handler holds.
    void skipAfterTheListChangedWhilePaused()
    {
        AppFixture fx(localChapters(2), localSongs(4));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        wait(fx.playback().selectChapter(1, PlaybackSource::worship)); // song-1
        fx.playback().pause();
        QTRY_VERIFY(!fx.playback().isPlaying());
        fx.lists().hideWorshipTrack(QStringLiteral("song-0"));
        QCOMPARE(fx.playback().currentIndex(), 0);
        QCOMPARE(fx.playback().currentChapterValue().id(), QStringLiteral("song-1"));
        fx.playback().skipNext();
        QTRY_COMPARE(fx.handler().currentItemId(), QStringLiteral("song-2"));
        QCOMPARE(fx.playback().currentIndex(), 1);
        QCOMPARE(fx.playback().currentChapterValue().id(), QStringLiteral("song-2"));
    }

    // Paused on a song when the worship list changes under it (a download
    // finished and the songs were listed again with a new one before it, a
    // song before it hidden, the list in another order). Play resumes that
    // very song; next and previous go to its neighbours in the list as it is
    // now; the window names what sounds.
    void transportAfterTheListChangedWhilePaused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("sounds"); // none: nothing is loaded
        for (const char *press : {"play", "next", "previous"}) {
            const QString p = QString::fromLatin1(press);
            const QString neighbour = p == QLatin1String("next")       ? QStringLiteral("song-2")
                                      : p == QLatin1String("previous") ? QStringLiteral("song-0")
                                                                       : QStringLiteral("song-1");
            QTest::addRow("a song added before it, %s", press) << "add" << p << neighbour;
            // Hidden, the song before leaves it first in the list: previous
            // finds none, as on the first song.
            QTest::addRow("a song before it hidden, %s", press)
                << "hide" << p << (p == QLatin1String("previous") ? QString() : neighbour);
            QTest::addRow("the list in another order, %s", press)
                << "reorder" << p
                << (p == QLatin1String("next")       ? QStringLiteral("song-0")
                    : p == QLatin1String("previous") ? QStringLiteral("song-2")
                                                     : QStringLiteral("song-1"));
        }
    }

    void transportAfterTheListChangedWhilePaused()
    {
        QFETCH(QString, change);
        QFETCH(QString, press);
        QFETCH(QString, sounds);
        AppFixture fx(localChapters(2), localSongs(3));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        wait(fx.playback().selectChapter(1, PlaybackSource::worship)); // song-1
        fx.mainEngine->reportPosition(12000);
        fx.playback().pause();
        QTRY_VERIFY(!fx.playback().isPlaying());
        const int loads = fx.handler().generation();

        if (change == QLatin1String("add"))
            fx.lists().replace({localSong(9), localSong(0), localSong(1), localSong(2)}, PlaybackSource::worship);
        else if (change == QLatin1String("hide"))
            fx.lists().hideWorshipTrack(QStringLiteral("song-0"));
        else
            fx.lists().replace({localSong(2), localSong(1), localSong(0)}, PlaybackSource::worship);
        QCOMPARE(fx.playback().currentChapterValue().id(), QStringLiteral("song-1"));

        if (press == QLatin1String("play"))
            fx.playback().play();
        else if (press == QLatin1String("next"))
            fx.playback().skipNext();
        else
            fx.playback().skipPrevious();
        if (sounds.isEmpty()) {
            QCOMPARE(fx.handler().generation(), loads);
            QVERIFY(!fx.playback().isPlaying());
            QCOMPARE(fx.playback().currentChapterValue().id(), QStringLiteral("song-1"));
            return;
        }
        QTRY_VERIFY(fx.mainEngine->playing());
        QTRY_VERIFY(fx.playback().isPlaying());
        QCOMPARE(fx.handler().currentItemId(), sounds);
        QCOMPARE(fx.playback().currentChapterValue().id(), sounds);
        const ChapterList &list = fx.lists().allWorship();
        QCOMPARE(list.at(fx.playback().currentIndex()).id(), sounds);
        if (press == QLatin1String("play")) {
            // Resumed where it was, not opened again.
            QCOMPARE(fx.handler().generation(), loads);
            QCOMPARE(fx.state->clock()->position(), qint64(12000));
        }
    }

    // The song that plays leaves the list the window shows (hidden by the
    // user, or gone from a new listing). It sounds on to its end; the
    // window keeps naming it, marks no other row of the list as playing,
    // and a favourite saved now is that song at its second.
    void playingSongLeavesTheList_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("hidden") << QStringLiteral("hide");
        QTest::newRow("gone from the listing") << QStringLiteral("replace");
    }

    void playingSongLeavesTheList()
    {
        QFETCH(QString, change);
        AppFixture fx(localChapters(2), localSongs(4));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        wait(fx.playback().selectChapter(1, PlaybackSource::worship)); // song-1
        QVERIFY(fx.playback().isPlaying());
        if (change == QLatin1String("hide"))
            fx.lists().hideWorshipTrack(QStringLiteral("song-1"));
        else
            fx.lists().replace({localSong(0), localSong(2), localSong(3)}, PlaybackSource::worship);
        QCOMPARE(fx.lists().allWorship().size(), 3);
        QCOMPARE(fx.handler().currentItemId(), QStringLiteral("song-1"));
        QCOMPARE(fx.playback().currentChapterValue().id(), QStringLiteral("song-1"));
        QCOMPARE(fx.playback().currentIndex(), -1);
        QVERIFY(fx.playback().isPlaying());

        fx.mainEngine->reportPosition(7000);
        fx.playback().saveFavorite();
        const QList<FavoriteEntry> favs = fx.db().getFavorites();
        QCOMPARE(favs.size(), 1);
        QCOMPARE(favs.first().displayName, localSong(1).displayName());
        QCOMPARE(favs.first().positionSeconds, 7.0);

        // A pick afterwards names its own song again.
        wait(fx.playback().selectChapter(0, PlaybackSource::worship));
        QCOMPARE(fx.playback().currentIndex(), 0);
        QCOMPARE(fx.playback().currentChapterValue().id(), QStringLiteral("song-0"));
    }

    // A refresh of the library that lands between two chapters (the next
    // one still opening, nothing sounding for that moment) leaves the
    // playback going on instead of restoring the saved chapter paused.
    void refreshBetweenTwoChaptersKeepsPlaying()
    {
        AppFixture fx(localChapters(3));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        wait(fx.playback().selectChapter(0, PlaybackSource::bible));
        fx.mainEngine->holdOpens = true;
        QVERIFY(playToEnd(fx));
        QTRY_COMPARE(fx.mainEngine->pendingOpens(), 1);
        QVERIFY(!fx.mainEngine->playing());
        // Nothing sounds, yet for the user playback goes on.
        QVERIFY(fx.playback().isPlaying());

        QSignalSpy refreshed(&fx.lists(), &LibraryLists::refreshed);
        fx.lists().refresh();
        QVERIFY(refreshed.wait());
        fx.mainEngine->holdOpens = false;
        fx.mainEngine->release();
        QVERIFY(fx.settle());
        QTRY_VERIFY(fx.mainEngine->playing());
        QCOMPARE(fx.mainEngine->current(), localChapter(1).audioUriStr());
        QCOMPARE(fx.handler().currentIndex(), 1);
        QVERIFY(fx.playback().isPlaying());
    }

    // The user picks a chapter of pCloud while one of the machine plays and
    // its link is slow: the chapter before sounds on meanwhile. Its
    // position reports are not the new chapter's place: neither the saved
    // place nor the history may put the new chapter at that second.
    void placeNorFavouriteSavedWhileThePickWaitsForItsLink()
    {
        AppSetup setup;
        setup.bible = ChapterList{localChapter(0), pcloudChapter(1)};
        setup.fakeMedia = true;
        AppFixture fx(setup);
        fx.mainMedia->anyLink = test::fixture(QStringLiteral("tone_2s.mp3"));
        // A saved place: the progress is saved from the first report on.
        fx.prefs().setString(SettingsKeys::lastChapterNameBible, localChapter(0).displayName());
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        QVERIFY(fx.session().progressArmed());
        wait(fx.playback().selectChapter(0, PlaybackSource::bible));
        QVERIFY(fx.mainEngine->playing());

        fx.mainMedia->holdLinks = true;
        fx.playback().select(1, Source::Bible);
        QTRY_COMPARE(fx.mainMedia->asked.size(), 1);
        QCOMPARE(fx.playback().currentChapterValue().id(), pcloudChapter(1).id());
        fx.mainEngine->reportPosition(42000); // still the chapter before
        QVERIFY(fx.prefs().doubleValue(SettingsKeys::lastPositionBible) != 42.0);
        for (const HistoryEntry &row : fx.db().getHistory())
            QVERIFY2(row.displayName != pcloudChapter(1).displayName(),
                     "the new chapter saved at the old one's second");
        // "Харесай" now keeps the new chapter from its own start.
        fx.playback().saveFavorite();
        const QList<FavoriteEntry> favourites = fx.db().getFavorites();
        QCOMPARE(favourites.size(), 1);
        QCOMPARE(favourites.first().displayName, pcloudChapter(1).displayName());
        QCOMPARE(favourites.first().positionSeconds, 0.0);

        // Once its own item is open, its reports are its place.
        fx.mainMedia->releaseLinks();
        QTRY_COMPARE(fx.mainEngine->current(), fx.mainMedia->anyLink);
        QTRY_VERIFY(fx.mainEngine->playing());
        fx.mainEngine->reportPosition(1500);
        QCOMPARE(fx.prefs().stringValue(SettingsKeys::lastChapterNameBible), pcloudChapter(1).displayName());
        QCOMPARE(fx.prefs().doubleValue(SettingsKeys::lastPositionBible), 1.5);
    }

    // The user picks a chapter, listens a little and pauses; a refresh of
    // the library then ends (the start's slow listing, or the library
    // screen's button). The paused chapter stays where the user left it:
    // the play that follows goes on with it, not with the place saved
    // before the pick, nor with the first chapter of a run that saved none.
    void refreshWhilePausedKeepsThePick_data()
    {
        QTest::addColumn<QString>("savedName");
        QTest::newRow("nothing saved yet") << QString();
        QTest::newRow("another chapter saved") << QStringLiteral("Битие 02");
    }

    void refreshWhilePausedKeepsThePick()
    {
        QFETCH(QString, savedName);
        AppFixture fx(localChapters(5));
        if (!savedName.isEmpty()) {
            fx.prefs().setString(SettingsKeys::lastChapterNameBible, savedName);
            fx.prefs().setDouble(SettingsKeys::lastPositionBible, 7.0);
        }
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        wait(fx.playback().selectChapter(3, PlaybackSource::bible));
        fx.mainEngine->reportPosition(10000);
        fx.playback().pause();
        QTRY_VERIFY(!fx.playback().isPlaying());
        const int opens = int(fx.mainEngine->opened.size());

        QSignalSpy refreshed(&fx.lists(), &LibraryLists::refreshed);
        fx.lists().refresh();
        QVERIFY(refreshed.wait());
        QVERIFY(fx.settle());
        QCOMPARE(fx.handler().currentItemId(), QStringLiteral("bible-3"));
        QCOMPARE(fx.playback().currentIndex(), 3);
        QCOMPARE(fx.mainEngine->opened.size(), opens);
        QCOMPARE(fx.mainEngine->position(), 10000);

        fx.playback().playPause();
        QTRY_VERIFY(fx.playback().isPlaying());
        QCOMPARE(fx.handler().currentItemId(), QStringLiteral("bible-3"));
    }

    void speedBelongsToItsSource()
    {
        AppFixture fx(localChapters(3), localSongs(2));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        wait(fx.playback().selectChapter(0, PlaybackSource::worship));
        fx.playback().setSpeedFor(Source::Worship, 1.5);
        QCOMPARE(fx.mainEngine->speeds.last(), 1.5);
        QCOMPARE(fx.playback().speedBible(), 1.0);
        // The Bible's speed set while a song plays waits for the Bible.
        fx.playback().setSpeedFor(Source::Bible, 0.75);
        QCOMPARE(fx.mainEngine->speeds.last(), 1.5);
        wait(fx.playback().selectChapter(1, PlaybackSource::bible));
        QCOMPARE(fx.mainEngine->speeds.last(), 0.75);
        QCOMPARE(fx.prefs().doubleValue(SettingsKeys::speedWorship), 1.5);
        QCOMPARE(fx.prefs().doubleValue(SettingsKeys::speedBible), 0.75);
    }

    void loopButtonCycles()
    {
        AppFixture fx(localChapters(1));
        QStringList seen;
        for (int i = 0; i < 5; ++i) {
            fx.playback().toggleRepeat();
            seen << loopModeName(fx.playback().loopMode());
            QCOMPARE(fx.handler().loopMode(), fx.playback().loopMode());
        }
        QCOMPARE(seen, words("chapter book all shuffle none"));
    }

    void hiddenSongLeavesTheList()
    {
        AppFixture fx(localChapters(1), localSongs(3));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        fx.lists().hideWorshipTrack(QStringLiteral("song-1"));
        QCOMPARE(fx.lists().allWorship().size(), 2);
        QCOMPARE(fx.lists().worshipModel()->count(), 2);
        QCOMPARE(fx.prefs().stringListValue(SettingsKeys::hiddenWorshipIds), QStringList{QStringLiteral("song-1")});
        // A pick refers to the list as shown now.
        wait(fx.playback().selectChapter(1, PlaybackSource::worship));
        QCOMPARE(fx.handler().currentItemId(), QStringLiteral("song-2"));
    }

    void playFromHistoryFindsTheList()
    {
        AppFixture fx(localChapters(3), localSongs(2));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        const BibleChapter fromHistory(QStringLiteral("x"), QString(), QStringLiteral("Нови"),
                                       QStringLiteral("Песен 2"), QStringLiteral("Нови"), QString());
        fx.playback().playFromHistory(fromHistory, 5.9);
        QTRY_COMPARE(fx.handler().currentItemId(), QStringLiteral("song-1"));
        QCOMPARE(fx.playback().source(), PlaybackSource::worship);
        // The position is taken in whole seconds.
        QTRY_VERIFY(fx.handler().reportsItem(QStringLiteral("song-1")));
        QTRY_VERIFY(fx.mainEngine->seeks.contains(5000));
        QVERIFY(!fx.mainEngine->seeks.contains(5900));
        QCOMPARE(fx.mainEngine->position(), qint64(5000));
    }

    // A history row names its folder as well as its title: the row of the
    // old arrangement plays that one, not the first song of the name. A row
    // whose folder is no longer there still finds a song of its name.
    void playFromHistoryTellsSongsOfOneNameApart_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expectedId");
        QTest::newRow("the second folder") << QStringLiteral("Стари") << QStringLiteral("old-1");
        QTest::newRow("the first folder") << QStringLiteral("Нови") << QStringLiteral("new-1");
        QTest::newRow("a folder gone") << QStringLiteral("Преименувана") << QStringLiteral("new-1");
    }

    void playFromHistoryTellsSongsOfOneNameApart()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expectedId);
        AppFixture fx(localChapters(2), twoOfOneName());
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        const BibleChapter fromHistory(folder, QString(), folder, QStringLiteral("Алилуя"), folder, QString());
        fx.playback().playFromHistory(fromHistory, 1.0);
        QTRY_COMPARE(fx.handler().currentItemId(), expectedId);
        QCOMPARE(fx.playback().currentChapterValue().id(), expectedId);
    }

    // A history entry still opening when the user picks another item must
    // not carry its saved second over to that item.
    void historyPickOvertakenWhileOpening()
    {
        AppFixture fx(localChapters(4), localSongs(2));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        fx.mainEngine->holdOpens = true;
        const BibleChapter fromHistory(QStringLiteral("x"), QString(), QStringLiteral("Битие"),
                                       localChapter(1).displayName(), QStringLiteral("Битие"), QString());
        fx.playback().playFromHistory(fromHistory, 42.7);
        QTRY_COMPARE(fx.mainEngine->pendingOpens(), 1);
        fx.playback().selectBibleChapter(localChapter(3));
        QTRY_COMPARE(fx.mainEngine->pendingOpens(), 2);
        fx.mainEngine->holdOpens = false;
        fx.mainEngine->release();
        QTRY_COMPARE(fx.handler().currentItemId(), QStringLiteral("bible-3"));
        QTRY_VERIFY(fx.mainEngine->plays > 0);
        // Long enough for the history's seek to arrive, had it been sent.
        QTest::qWait(100);
        QVERIFY2(!fx.mainEngine->seeks.contains(42000), "the overtaken history entry moved the newer pick");
        QCOMPARE(fx.playback().currentIndex(), 3);
    }

    // A history entry picked while a chapter plays, then paused before it
    // has opened: it waits at its saved second, paused.
    void historyPickPausedWhileOpening()
    {
        AppFixture fx(localChapters(4), localSongs(2));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        wait(fx.playback().selectChapter(0, PlaybackSource::bible));
        fx.mainEngine->holdOpens = true;
        const BibleChapter fromHistory(QStringLiteral("x"), QString(), QStringLiteral("Битие"),
                                       localChapter(2).displayName(), QStringLiteral("Битие"), QString());
        fx.playback().playFromHistory(fromHistory, 42.7);
        QTRY_COMPARE(fx.mainEngine->pendingOpens(), 1);
        QVERIFY(fx.playback().isPlaying());
        const int plays = fx.mainEngine->plays;
        fx.playback().playPause();
        QTRY_VERIFY(!fx.playback().isPlaying());
        fx.mainEngine->holdOpens = false;
        fx.mainEngine->release();
        QTRY_VERIFY(fx.mainEngine->seeks.contains(42000));
        QCOMPARE(fx.mainEngine->current(), localChapter(2).audioUriStr());
        QCOMPARE(fx.mainEngine->plays, plays);
        QVERIFY(!fx.mainEngine->playing());
        QVERIFY(!fx.playback().isPlaying());
        QCOMPARE(fx.playback().currentIndex(), 2);
    }

    void textOverlayPicksABibleChapter()
    {
        AppFixture fx(localChapters(4), localSongs(2));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        wait(fx.playback().selectChapter(1, PlaybackSource::worship));
        fx.playback().selectBibleChapter(localChapter(2));
        QTRY_COMPARE(fx.handler().currentItemId(), QStringLiteral("bible-2"));
        QCOMPARE(fx.playback().source(), PlaybackSource::bible);
        QCOMPARE(fx.playback().currentIndex(), 2);
    }
};

QTEST_GUILESS_MAIN(TestAppPlayback)
#include "test_app_playback.moc"
