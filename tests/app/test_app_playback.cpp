#include "app_fixture.h"

#include "audio/mpv_engine.h"
#include "platform/time_scale.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "wait.h"

using namespace lumora;
using lumora::test::AppFixture;
using lumora::test::localChapter;
using lumora::test::localChapters;
using lumora::test::localSong;
using lumora::test::localSongs;
using lumora::test::wait;

namespace {

// Every load the handler makes, as "b10" (Bible index 10) or "w0".
struct LoadLog
{
    explicit LoadLog(AppFixture &fx)
    {
        QObject::connect(fx.handler.get(), &BibleAudioHandler::currentItemChanged, fx.state.get(), [this, &fx] {
            entries << (fx.handler->source() == PlaybackSource::bible ? QStringLiteral("b") : QStringLiteral("w"))
                           + QString::number(fx.handler->currentIndex());
        });
    }
    QStringList entries;
};

QStringList words(const char *text) { return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

void fast(AppFixture &fx)
{
    fx.state->setSpeedFor(QStringLiteral("bible"), 2.5);
    fx.state->setSpeedFor(QStringLiteral("worship"), 2.5);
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
        QTest::qWait(300); // the restore's load settles first
        fast(fx);
        fx.state->setAltBibleTarget(bibleTarget);
        fx.state->setAltWorshipTarget(songTarget);
        fx.state->setAltEnabled(true);
        LoadLog log(fx);
        wait(fx.state->selectChapter(start, PlaybackSource::bible));
        QTRY_VERIFY_WITH_TIMEOUT(log.entries.size() >= expected.size(), 15000);
        QCOMPARE(log.entries.mid(0, expected.size()), expected);
        QCOMPARE(fx.state->prefs().boolValue(SettingsKeys::altEnabled), true);
    }

    void chapterSleepTimerStopsWithoutCounting()
    {
        AppFixture fx(localChapters(20), localSongs(2));
        QVERIFY(fx.start());
        QTest::qWait(300);
        fast(fx);
        fx.state->setAltBibleTarget(3);
        fx.state->setAltEnabled(true);
        fx.state->setChaptersTimer(2);
        LoadLog log(fx);
        wait(fx.state->selectChapter(10, PlaybackSource::bible));
        QTRY_COMPARE_WITH_TIMEOUT(fx.state->sleepChaptersLeft(), 0, 10000);
        QTRY_VERIFY(!fx.state->isPlaying());
        QTest::qWait(800);
        QCOMPARE(log.entries, words("b10 b11"));
        QCOMPARE(fx.state->altBibleCount(), 1);
        QVERIFY(!fx.handler->engine()->playing());
    }

    void minuteSleepTimerCountsDownAndPauses()
    {
        TimeScale::setFactor(0.001); // a minute lasts 60 ms
        AppFixture fx({localChapter(0, QStringLiteral("Битие"), QStringLiteral("tone_60s.mp3"))});
        QVERIFY(fx.start());
        QTest::qWait(200);
        wait(fx.state->selectChapter(0, PlaybackSource::bible));
        QTRY_VERIFY(fx.state->isPlaying());
        QList<int> shown;
        connect(fx.state.get(), &LumoraAppState::sleepChanged, this, [&] { shown << fx.state->sleepMinutesLeft(); });
        fx.state->setSleepTimer(30);
        QCOMPARE(fx.state->sleepMinutesLeft(), 30);
        QTRY_VERIFY_WITH_TIMEOUT(!fx.state->isPlaying(), 5000);
        QCOMPARE(fx.state->sleepMinutesLeft(), 0);
        QVERIFY(!fx.handler->engine()->playing());
        QVERIFY(!fx.state->sleepTickerRunning());
        // The display went down a minute at a time.
        for (int i = 1; i < shown.size(); ++i)
            QVERIFY(shown.at(i) == shown.at(i - 1) - 1 || shown.at(i) == 0);
        QVERIFY(shown.size() >= 20);
    }

    void sleepTimerKindsReplaceEachOther()
    {
        AppFixture fx(localChapters(2));
        QVERIFY(fx.start());
        fx.state->setSleepTimer(15);
        QVERIFY(fx.handler->hasSleepTimer());
        fx.state->setChaptersTimer(3);
        QVERIFY(!fx.handler->hasSleepTimer());
        QCOMPARE(fx.state->sleepMinutesLeft(), 0);
        QCOMPARE(fx.state->sleepChaptersLeft(), 3);
        fx.state->setSleepTimer(5);
        QCOMPARE(fx.state->sleepChaptersLeft(), 0);
        fx.state->cancelSleepTimers();
        QVERIFY(!fx.handler->hasSleepTimer());
        QCOMPARE(fx.state->sleepMinutesLeft(), 0);
    }

    void worshipPickRemembersBibleIndex()
    {
        AppFixture fx(localChapters(8, QStringLiteral("tone_20s.mp3")), localSongs(3));
        QVERIFY(fx.start());
        wait(fx.state->selectChapter(5, PlaybackSource::bible));
        fx.state->setTabIndex(1);
        wait(fx.state->selectChapter(1, PlaybackSource::worship));
        QCOMPARE(fx.state->lastBibleIndex(), 5);
        QCOMPARE(fx.state->source(), PlaybackSource::worship);
        QCOMPARE(fx.handler->source(), PlaybackSource::worship);
        QCOMPARE(fx.handler->currentItemId(), QStringLiteral("song-1"));
        QCOMPARE(fx.state->tabIndex(), 0);
        QCOMPARE(fx.state->prefs().stringValue(SettingsKeys::playbackSource), QStringLiteral("worship"));
    }

    void randomPickOnListOfOne()
    {
        AppFixture fx(localChapters(1, QStringLiteral("tone_20s.mp3")));
        QVERIFY(fx.start());
        QSignalSpy notices(fx.state.get(), &LumoraAppState::notice);
        fx.state->toggleShuffle();
        QTRY_VERIFY(fx.state->isPlaying());
        QCOMPARE(fx.state->currentIndex(), 0);
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().at(0).toString(), QStringLiteral("Избрана е случайна глава"));
        QCOMPARE(notices.first().at(2).toInt(), 2000);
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
        QCOMPARE(LumoraAppState::favoriteNoticeText(seconds), text);
    }

    void favoriteSavedAtPosition()
    {
        AppFixture fx(localChapters(3));
        QVERIFY(fx.start());
        QTRY_COMPARE(fx.state->currentIndex(), 0);
        QSignalSpy notices(fx.state.get(), &LumoraAppState::notice);
        emit fx.handler->engine()->positionChanged(5900);
        fx.state->saveFavorite();
        QCOMPARE(notices.last().at(0).toString(), QStringLiteral("Добавено в Любими на 0:05"));
        QVERIFY(fx.state->favoriteFlash());
        QTRY_VERIFY_WITH_TIMEOUT(!fx.state->favoriteFlash(), 3000);
        const QList<FavoriteEntry> favs = PlayerDb::instance().getFavorites();
        QCOMPARE(favs.size(), 1);
        QCOMPARE(favs.first().displayName, QStringLiteral("Битие 01"));
        QCOMPARE(favs.first().positionSeconds, 5.9);
    }

    void favoriteOfTheOtherSource()
    {
        AppFixture fx(localChapters(3, QStringLiteral("tone_20s.mp3")), localSongs(3));
        QVERIFY(fx.start());
        wait(fx.state->selectChapter(1, PlaybackSource::bible));
        fx.state->playFavorite(QVariant::fromValue(localSong(2, QStringLiteral("tone_20s.mp3"))), 4.0);
        QTRY_COMPARE(fx.handler->currentItemId(), QStringLiteral("song-2"));
        QCOMPARE(fx.state->source(), PlaybackSource::worship);
        QCOMPARE(fx.state->currentIndex(), 2);
        QCOMPARE(fx.state->lastBibleIndex(), 1);
        // An item neither list holds does nothing.
        fx.state->playFavorite(QVariant::fromValue(localSong(9)), 0);
        QTest::qWait(100);
        QCOMPARE(fx.handler->currentItemId(), QStringLiteral("song-2"));
    }

    void speedBelongsToItsSource()
    {
        AppFixture fx(localChapters(3), localSongs(2));
        QVERIFY(fx.start());
        wait(fx.state->selectChapter(0, PlaybackSource::worship));
        fx.state->setSpeedFor(QStringLiteral("worship"), 1.5);
        QTRY_COMPARE(static_cast<MpvEngine *>(fx.handler->engine())->playerSpeed(), 1.5);
        QCOMPARE(fx.state->speedBible(), 1.0);
        wait(fx.state->selectChapter(1, PlaybackSource::bible));
        QTRY_COMPARE(static_cast<MpvEngine *>(fx.handler->engine())->playerSpeed(), 1.0);
        QCOMPARE(fx.state->prefs().doubleValue(SettingsKeys::speedWorship), 1.5);
    }

    void loopButtonCycles()
    {
        AppFixture fx(localChapters(1));
        QStringList seen;
        for (int i = 0; i < 5; ++i) {
            fx.state->toggleRepeat();
            seen << fx.state->loopModeName();
            QCOMPARE(fx.handler->loopMode(), fx.state->loopMode());
        }
        QCOMPARE(seen, words("chapter book all shuffle none"));
    }

    void hiddenSongLeavesTheList()
    {
        AppFixture fx(localChapters(1), localSongs(3));
        QVERIFY(fx.start());
        fx.state->hideWorshipTrack(QStringLiteral("song-1"));
        QCOMPARE(fx.state->allWorship().size(), 2);
        QCOMPARE(fx.state->worshipModel()->count(), 2);
        QCOMPARE(fx.state->prefs().stringListValue(SettingsKeys::hiddenWorshipIds),
                 QStringList{QStringLiteral("song-1")});
        // A pick refers to the list as shown now.
        wait(fx.state->selectChapter(1, PlaybackSource::worship));
        QCOMPARE(fx.handler->currentItemId(), QStringLiteral("song-2"));
    }

    void playFromHistoryFindsTheList()
    {
        AppFixture fx(localChapters(3, QStringLiteral("tone_20s.mp3")), localSongs(2));
        QVERIFY(fx.start());
        const BibleChapter fromHistory(QStringLiteral("x"), QString(), QStringLiteral("Нови"),
                                       QStringLiteral("Песен 2"), QStringLiteral("Нови"), QString());
        fx.state->playFromHistory(QVariant::fromValue(fromHistory), 0.9);
        QTRY_COMPARE(fx.handler->currentItemId(), QStringLiteral("song-1"));
        QCOMPARE(fx.state->source(), PlaybackSource::worship);
    }
};

QTEST_GUILESS_MAIN(TestAppPlayback)
#include "test_app_playback.moc"
