#include "app_fixture.h"

#include "audio/mpv_engine.h"
#include "fake_pcloud_server.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <functional>

using namespace lumora;
using lumora::test::AppFixture;
using lumora::test::localChapter;
using lumora::test::localChapters;
using lumora::test::localSong;

namespace {

QString openedPath(BibleAudioHandler &h) { return static_cast<MpvEngine *>(h.engine())->playerPath(); }

ChapterList chapters(int n) { return localChapters(n, QStringLiteral("tone_20s.mp3")); }

// A small library laid out as the pCloud folder is.
QString makeLibrary(const QString &root)
{
    const QString bible = root + QStringLiteral("/Аудио Библия/Битие");
    QDir().mkpath(bible);
    for (int i = 1; i <= 3; ++i)
        test::copyFixture(
            QStringLiteral("tone_60s.mp3"),
            bible + QStringLiteral("/%1_Битие_%2.mp3").arg(i, 4, 10, QLatin1Char('0')).arg(i, 2, 10, QLatin1Char('0')));
    test::copyFixture(QStringLiteral("tone_2s.mp3"), root + QStringLiteral("/Хитове/Нови/Песен.mp3"));
    return root;
}

// The stand-in pCloud serving a library folder, with its public-link code set
// for the session while it lives.
class StandIn
{
public:
    // fill lays out the library under the given folder; by default the small
    // library of makeLibrary.
    explicit StandIn(const std::function<void(const QString &)> &fill = {})
        : m_server(prepared(m_dir.root() + QStringLiteral("/lib"), fill))
    {
        m_listening = m_server.listen();
        qputenv("LUMORA_PCLOUD_CODE", m_server.code().toUtf8());
    }
    ~StandIn() { qunsetenv("LUMORA_PCLOUD_CODE"); }

    bool listening() const { return m_listening; }
    QString api() const { return m_server.apiUrl(); }

private:
    static QString prepared(const QString &root, const std::function<void(const QString &)> &fill)
    {
        if (fill)
            fill(root);
        else
            makeLibrary(root);
        return root;
    }

    test::TestEnv m_dir; // first: the folder exists before the server reads it
    fake::FakePCloudServer m_server;
    bool m_listening = false;
};
} // namespace

// The start of a session: lists, restore and saving.
class TestAppStart : public QObject
{
    Q_OBJECT

private slots:
    void firstStartWithNothing()
    {
        AppFixture fx;
        QVERIFY(fx.start());
        QCOMPARE(fx.state->bibleList().size(), 1189);
        QCOMPARE(fx.state->bibleList().last().id(), QStringLiteral("REV_22"));
        QVERIFY(fx.state->showTutorial());
        // Once the listing has come back empty the first chapter is current,
        // but a chapter of the shipped text has no audio to open.
        QTRY_COMPARE(fx.state->currentIndex(), 0);
        QTest::qWait(300);
        QVERIFY(openedPath(*fx.handler).isEmpty());
        QVERIFY(!fx.state->isPlaying());
    }

    void tutorialNotShownAgain()
    {
        AppFixture fx;
        fx.state->prefs().setBool(SettingsKeys::tutorialShown, true);
        QVERIFY(fx.start());
        QVERIFY(!fx.state->showTutorial());
    }

    void firstStartWithTheStandIn()
    {
        StandIn standIn;
        QVERIFY(standIn.listening());
        AppFixture fx({}, {}, standIn.api());
        QVERIFY(fx.start());
        QTRY_COMPARE_WITH_TIMEOUT(fx.state->bibleList().size(), 3, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!openedPath(*fx.handler).isEmpty(), 10000);
        QCOMPARE(fx.handler->currentIndex(), 0);
        QVERIFY(!fx.handler->engine()->playing());
        QVERIFY(fx.handler->engine()->position() < 100);
        QCOMPARE(fx.state->onlineWorship().size(), 1);
        // Nothing is saved before the first 30 seconds have played.
        QVERIFY(!fx.state->progressArmed());
        emit fx.handler->engine()->positionChanged(12000);
        QVERIFY(!fx.state->prefs().readDouble(SettingsKeys::lastPositionBible));
        QVERIFY(PlayerDb::instance().getHistory().isEmpty());
        emit fx.handler->engine()->positionChanged(30500);
        QCOMPARE(fx.state->prefs().readDouble(SettingsKeys::lastPositionBible), 30.5);
        QCOMPARE(PlayerDb::instance().getHistory().size(), 1);
        // The fresh lists are cached for the next start.
        QCOMPARE(PlayerDb::instance().loadPlaylist(QStringLiteral("cached_playlist_v1")).size(), 3);
    }

    void restoresSavedItem_data()
    {
        QTest::addColumn<QString>("savedName");
        QTest::addColumn<bool>("withHistory");
        QTest::addColumn<int>("expectedIndex");
        QTest::addColumn<double>("expectedSeconds");
        QTest::newRow("saved name") << QStringLiteral("Битие 03") << true << 2 << 7.0;
        QTest::newRow("name gone, newest history row") << QStringLiteral("Изход 01") << true << 3 << 11.0;
        QTest::newRow("nothing saved") << QString() << false << 0 << 0.0;
    }

    void restoresSavedItem()
    {
        QFETCH(QString, savedName);
        QFETCH(bool, withHistory);
        QFETCH(int, expectedIndex);
        QFETCH(double, expectedSeconds);
        AppFixture fx(chapters(5));
        if (!savedName.isEmpty()) {
            fx.state->prefs().setString(SettingsKeys::lastChapterNameBible, savedName);
            fx.state->prefs().setDouble(SettingsKeys::lastPositionBible, 7.0);
        }
        if (withHistory) {
            HistoryEntry older{QStringLiteral("Битие 02"), QStringLiteral("Битие"), 3.0, 1000};
            HistoryEntry newest{QStringLiteral("Битие 04"), QStringLiteral("Битие"), 11.0, 2000};
            PlayerDb::instance().addHistory(older);
            PlayerDb::instance().addHistory(newest);
        }
        QVERIFY(fx.start());
        QTRY_COMPARE(fx.handler->currentIndex(), expectedIndex);
        QCOMPARE(fx.state->currentIndex(), expectedIndex);
        QTRY_VERIFY(!openedPath(*fx.handler).isEmpty());
        QTRY_VERIFY2(qAbs(fx.handler->engine()->position() - qint64(expectedSeconds * 1000)) <= 30,
                     qPrintable(QString::number(fx.handler->engine()->position())));
        QVERIFY(!fx.handler->engine()->playing());
        QCOMPARE(fx.state->progressArmed(), expectedIndex != 0 || withHistory);
    }

    void speedFallsBackToOldKey()
    {
        AppFixture fx(chapters(2));
        QSettings raw(fx.state->prefs().filePath(), QSettings::IniFormat);
        raw.setValue(QStringLiteral("speed"), QStringLiteral("1.25"));
        raw.sync();
        QVERIFY(fx.start());
        QCOMPARE(fx.state->speedBible(), 1.25);
        QTRY_COMPARE(static_cast<MpvEngine *>(fx.handler->engine())->playerSpeed(), 1.25);
    }

    void savesAtMostEveryFiveSeconds()
    {
        AppFixture fx(chapters(2));
        fx.state->prefs().setString(SettingsKeys::lastChapterNameBible, QStringLiteral("Битие 01"));
        QVERIFY(fx.start());
        QTRY_VERIFY(fx.state->progressArmed());
        QTRY_VERIFY(!openedPath(*fx.handler).isEmpty());
        QSet<qint64> saves;
        QElapsedTimer clock;
        clock.start();
        qint64 ms = 1000;
        while (clock.elapsed() < 5600) {
            emit fx.handler->engine()->positionChanged(ms += 200);
            const QList<HistoryEntry> h = PlayerDb::instance().getHistory();
            if (!h.isEmpty())
                saves.insert(h.first().timestamp);
            QTest::qWait(200);
        }
        QCOMPARE(saves.size(), 2);
        QCOMPARE(fx.state->prefs().stringValue(SettingsKeys::playbackSource), QStringLiteral("bible"));
        QCOMPARE(fx.state->prefs().stringValue(SettingsKeys::lastChapterSerialBible), QStringLiteral("0001"));
        QCOMPARE(fx.state->prefs().intValue(SettingsKeys::lastTrackIndexBible), 0);
    }

    void emptyListingKeepsCachedSongs()
    {
        // A listing with one chapter and no songs at all.
        StandIn standIn([](const QString &root) {
            test::copyFixture(QStringLiteral("tone_1s.mp3"),
                              root + QStringLiteral("/Аудио Библия/Битие/0001_Битие_01.mp3"));
        });
        QVERIFY(standIn.listening());
        AppFixture fx(chapters(2), {localSong(0), localSong(1)}, standIn.api());
        QVERIFY(fx.start());
        QTRY_COMPARE_WITH_TIMEOUT(fx.state->bibleList().size(), 1, 10000);
        QCOMPARE(fx.state->onlineWorship().size(), 2);
        QCOMPARE(PlayerDb::instance().loadPlaylist(QStringLiteral("cached_worship_v1")).size(), 2);
    }

    void onlineNoticeShownOnce()
    {
        StandIn standIn;
        QVERIFY(standIn.listening());
        AppFixture fx({}, {}, standIn.api());
        QSignalSpy notices(fx.state.get(), &LumoraAppState::notice);
        QVERIFY(fx.start());
        QTRY_COMPARE_WITH_TIMEOUT(fx.state->bibleList().size(), 3, 10000);
        fx.state->select(1, QStringLiteral("bible"));
        QTRY_VERIFY_WITH_TIMEOUT(fx.state->isPlaying(), 10000);
        QVERIFY(fx.handler->isStreaming());
        QTRY_COMPARE(notices.count(), 1);
        QCOMPARE(notices.first().at(0).toString(), LumoraAppState::onlineNoticeText());
        QCOMPARE(notices.first().at(3).toString(), QStringLiteral("Свали"));
        fx.state->playPause();
        QTRY_VERIFY(!fx.state->isPlaying());
        fx.state->playPause();
        QTRY_VERIFY(fx.state->isPlaying());
        QCOMPARE(notices.count(), 1);
        fx.state->noticeAction(notices.first().at(4).toString());
        QCOMPARE(fx.state->tabIndex(), 1);
    }

    void memoryPressureEmptiesLinkCache()
    {
        StandIn standIn;
        QVERIFY(standIn.listening());
        AppFixture fx({}, {}, standIn.api());
        QVERIFY(fx.start());
        // The start made the first chapter current and fetched its link.
        QTRY_VERIFY_WITH_TIMEOUT(fx.handler->urlCacheSize() > 0, 10000);
        fx.state->didHaveMemoryPressure();
        QCOMPARE(fx.handler->urlCacheSize(), 0);
    }
};

QTEST_GUILESS_MAIN(TestAppStart)
#include "test_app_start.moc"
