#include "app_fixture.h"

#include "audio/mpv_engine.h"
#include "fake_pcloud_server.h"
#include "font_warmup.h"
#include "platform/time_scale.h"
#include "services/local_worship_service.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "state/notices.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <fontconfig/fontconfig.h>
#include <functional>

using namespace lumora;
using lumora::test::AppFixture;
using lumora::test::AppSetup;
using lumora::test::localChapter;
using lumora::test::localChapters;
using lumora::test::localSong;
using lumora::test::localSongs;

namespace {

ChapterList chapters(int n) { return localChapters(n, QStringLiteral("tone_20s.mp3")); }

// One song title in two folders: a new and an old arrangement.
ChapterList twoOfOneTitle()
{
    const QString title = QStringLiteral("Алилуя");
    return {BibleChapter(QStringLiteral("new-1"), QStringLiteral("1"), QStringLiteral("Нови"), title,
                         QStringLiteral("Нови"), title, test::fixture(QStringLiteral("tone_1s.mp3"))),
            BibleChapter(QStringLiteral("old-1"), QStringLiteral("1"), QStringLiteral("Стари"), title,
                         QStringLiteral("Стари"), title, test::fixture(QStringLiteral("tone_2s.mp3")))};
}

// A Bible chapter as a pCloud listing gives it ("0003_Битие_03").
BibleChapter listedChapter(int n, qint64 fileId)
{
    const QString serial = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    const QString chapter = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return BibleChapter(QString::number(fileId) + QLatin1Char('_') + serial, serial, QStringLiteral("Битие"),
                        serial + QStringLiteral("_Битие_") + chapter, QStringLiteral("Битие"), chapter, QString(),
                        fileId);
}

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
    void cleanup() { TimeScale::setFactor(1.0); }

    void firstStartWithNothing()
    {
        AppFixture fx;
        QVERIFY(fx.start());
        QCOMPARE(fx.lists().bible().size(), 1189);
        QCOMPARE(fx.lists().bible().last().id(), QStringLiteral("REV_22"));
        QVERIFY(fx.view().showTutorial());
        // Once the listing has come back empty the first chapter is current,
        // but a chapter of the shipped text has no audio to open.
        QVERIFY(fx.settle());
        QCOMPARE(fx.playback().currentIndex(), 0);
        QVERIFY(fx.mainEngine->opened.isEmpty());
        QVERIFY(!fx.playback().isPlaying());
    }

    void tutorialNotShownAgain()
    {
        AppFixture fx;
        fx.prefs().setBool(SettingsKeys::tutorialShown, true);
        QVERIFY(fx.start());
        QVERIFY(!fx.view().showTutorial());
    }

    // The one path from the listing to sound on the real players: the first
    // chapter opened paused, a pick streamed from the stand-in and playing.
    void firstStartWithTheStandInOnRealPlayers()
    {
        StandIn standIn;
        QVERIFY(standIn.listening());
        AppSetup setup;
        setup.api = standIn.api();
        setup.realEngines = true;
        AppFixture fx(setup);
        QVERIFY(fx.start());
        QTRY_COMPARE_WITH_TIMEOUT(fx.lists().bible().size(), 3, 10000);
        PlaybackEngine &engine = *fx.handler().engine();
        QTRY_VERIFY_WITH_TIMEOUT(!static_cast<MpvEngine &>(engine).playerPath().isEmpty(), 10000);
        QCOMPARE(fx.handler().currentIndex(), 0);
        QVERIFY(!engine.playing());
        QVERIFY(engine.position() < 100);
        QCOMPARE(fx.lists().onlineWorship().size(), 1);

        fx.playback().select(2, Source::Bible);
        QTRY_VERIFY_WITH_TIMEOUT(fx.playback().isPlaying(), 10000);
        QCOMPARE(fx.handler().currentItemId(), fx.lists().bible().at(2).id());
        QVERIFY(fx.handler().isStreaming());
        QTRY_VERIFY_WITH_TIMEOUT(engine.position() > 300, 10000);
        fx.playback().playPause();
        QTRY_VERIFY(!fx.playback().isPlaying());
    }

    void nothingSavedBeforeThirtySeconds()
    {
        StandIn standIn;
        QVERIFY(standIn.listening());
        AppFixture fx({}, {}, standIn.api());
        QVERIFY(fx.start());
        QTRY_COMPARE_WITH_TIMEOUT(fx.lists().bible().size(), 3, 10000);
        QVERIFY(fx.settle());
        QCOMPARE(fx.handler().currentIndex(), 0);
        QVERIFY(!fx.session().progressArmed());
        fx.playback().play();
        QTRY_VERIFY(fx.mainEngine->playing());
        fx.mainEngine->reportPosition(12000);
        QVERIFY(!fx.prefs().readDouble(SettingsKeys::lastPositionBible));
        QVERIFY(fx.db().getHistory().isEmpty());
        fx.mainEngine->reportPosition(30500);
        QCOMPARE(fx.prefs().readDouble(SettingsKeys::lastPositionBible), 30.5);
        QCOMPARE(fx.db().getHistory().size(), 1);
        // The fresh lists are cached for the next start.
        QCOMPARE(PlaylistCache(fx.db()).load(CachedList::bible).size(), 3);
    }

    void restoresSavedItem_data()
    {
        QTest::addColumn<QString>("savedName");
        QTest::addColumn<bool>("withHistory");
        QTest::addColumn<int>("expectedIndex");
        QTest::addColumn<qint64>("expectedMs");
        QTest::newRow("saved name") << QStringLiteral("Битие 03") << true << 2 << qint64(7000);
        QTest::newRow("name gone, newest history row") << QStringLiteral("Изход 01") << true << 3 << qint64(11000);
        QTest::newRow("nothing saved") << QString() << false << 0 << qint64(0);
    }

    void restoresSavedItem()
    {
        QFETCH(QString, savedName);
        QFETCH(bool, withHistory);
        QFETCH(int, expectedIndex);
        QFETCH(qint64, expectedMs);
        AppFixture fx(chapters(5));
        if (!savedName.isEmpty()) {
            fx.prefs().setString(SettingsKeys::lastChapterNameBible, savedName);
            fx.prefs().setDouble(SettingsKeys::lastPositionBible, 7.0);
        }
        if (withHistory) {
            fx.db().addHistory({QStringLiteral("Битие 02"), QStringLiteral("Битие"), 3.0, 1000});
            fx.db().addHistory({QStringLiteral("Битие 04"), QStringLiteral("Битие"), 11.0, 2000});
        }
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        QCOMPARE(fx.handler().currentIndex(), expectedIndex);
        QCOMPARE(fx.playback().currentIndex(), expectedIndex);
        QCOMPARE(fx.mainEngine->current(), chapters(5).at(expectedIndex).audioUriStr());
        QTRY_COMPARE(fx.mainEngine->position(), expectedMs);
        QVERIFY(!fx.mainEngine->playing());
        QCOMPARE(fx.mainEngine->plays, 0);
        QCOMPARE(fx.session().progressArmed(), expectedIndex != 0 || withHistory);
    }

    // The cached list is restored first; the listing arrives while that
    // restore still waits for a slow link, and a second restore runs on the
    // new list and waits as well. The chapter that is opened, and then saved, must be the one
    // the user left, by name, in the list it is opened from.
    void restoreRaceKeepsTheSavedChapter()
    {
        StandIn standIn([](const QString &root) {
            for (int i = 1; i <= 3; ++i)
                test::copyFixture(QStringLiteral("tone_1s.mp3"),
                                  root
                                      + QStringLiteral("/Аудио Библия/Битие/%1_Битие_%2.mp3")
                                            .arg(i, 4, 10, QLatin1Char('0'))
                                            .arg(i, 2, 10, QLatin1Char('0')));
        });
        QVERIFY(standIn.listening());
        AppSetup setup;
        setup.bible = {listedChapter(2, 902), listedChapter(3, 903)};
        setup.api = standIn.api();
        setup.fakeMedia = true;
        AppFixture fx(setup);
        fx.mainMedia->anyLink = test::fixture(QStringLiteral("tone_20s.mp3"));
        fx.mainMedia->holdLinks = true;
        fx.prefs().setString(SettingsKeys::lastChapterNameBible, QStringLiteral("0003_Битие_03"));
        fx.prefs().setDouble(SettingsKeys::lastPositionBible, 2.5);
        QVERIFY(fx.start());
        QCOMPARE(fx.lists().bible().size(), 3);
        // Both restores now wait for their links.
        QVERIFY(fx.session().restoring());
        fx.mainMedia->releaseLinks();
        QVERIFY(fx.settle());
        QVERIFY(fx.handler().currentItem().has_value());
        QCOMPARE(fx.playback().currentChapterValue().displayName(), QStringLiteral("0003_Битие_03"));
        QCOMPARE(fx.handler().currentItemId(), fx.lists().bible().at(2).id());
        QTRY_COMPARE(fx.mainEngine->position(), 2500);
        // Reports from the opened chapter keep the user's place.
        fx.mainEngine->reportPosition(3000);
        QCOMPARE(fx.prefs().stringValue(SettingsKeys::lastChapterNameBible), QStringLiteral("0003_Битие_03"));
    }

    // Without a public-link code the refresh ends at once; a song of the
    // user's own folder that was playing is restored all the same.
    void localWorshipSongRestoredWithoutCode()
    {
        test::TestEnv folders;
        const QString folder = folders.root() + QStringLiteral("/песни");
        QVERIFY(test::copyFixture(QStringLiteral("tone_1s.mp3"), folder + QStringLiteral("/Алилуя.mp3")));
        QVERIFY(test::copyFixture(QStringLiteral("tone_2s.mp3"), folder + QStringLiteral("/Осана.mp3")));
        qputenv("LUMORA_PCLOUD_CODE", "");
        AppFixture fx;
        fx.prefs().setString(SettingsKeys::localWorshipFolderPath, folder);
        fx.prefs().setString(SettingsKeys::playbackSource, QStringLiteral("worship"));
        fx.prefs().setString(SettingsKeys::lastChapterNameWorship, QStringLiteral("Осана"));
        fx.prefs().setDouble(SettingsKeys::lastPositionWorship, 1.0);
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        QCOMPARE(fx.playback().source(), PlaybackSource::worship);
        QCOMPARE(fx.playback().currentChapterValue().displayName(), QStringLiteral("Осана"));
        QCOMPARE(fx.mainEngine->current(), folder + QStringLiteral("/Осана.mp3"));
        QTRY_COMPARE(fx.mainEngine->position(), 1000);
    }

    // A song left off whose title is also another folder's song comes back,
    // not its namesake; a settings file from before the folder was kept
    // brings back the first song of the title.
    void restoreTellsSongsOfOneTitleApart_data()
    {
        QTest::addColumn<bool>("folderKept");
        QTest::addColumn<QString>("expectedId");
        QTest::newRow("saved by this version") << true << QStringLiteral("old-1");
        QTest::newRow("an older settings file") << false << QStringLiteral("new-1");
    }

    void restoreTellsSongsOfOneTitleApart()
    {
        QFETCH(bool, folderKept);
        QFETCH(QString, expectedId);
        const ChapterList songs = twoOfOneTitle();
        // What the first run saved, carried to the next run's settings (each
        // fixture has folders of its own).
        QString source;
        QString name;
        QString folder;
        {
            AppFixture fx(chapters(2), songs);
            QVERIFY(fx.start());
            QVERIFY(fx.settle());
            test::wait(fx.playback().selectChapter(1, PlaybackSource::worship));
            fx.playback().play();
            QTRY_VERIFY(fx.mainEngine->playing());
            fx.mainEngine->reportPosition(30500);
            QCOMPARE(fx.prefs().stringValue(SettingsKeys::lastChapterFolderWorship), QStringLiteral("Стари"));
            source = fx.prefs().stringValue(SettingsKeys::playbackSource);
            name = fx.prefs().stringValue(SettingsKeys::lastChapterNameWorship);
            folder = fx.prefs().stringValue(SettingsKeys::lastChapterFolderWorship);
        }
        AppFixture again(chapters(2), songs);
        again.prefs().setString(SettingsKeys::playbackSource, source);
        again.prefs().setString(SettingsKeys::lastChapterNameWorship, name);
        if (folderKept)
            again.prefs().setString(SettingsKeys::lastChapterFolderWorship, folder);
        QVERIFY(again.start());
        QVERIFY(again.settle());
        QCOMPARE(again.playback().source(), PlaybackSource::worship);
        QCOMPARE(again.handler().currentItemId(), expectedId);
        QCOMPARE(again.playback().currentChapterValue().id(), expectedId);
    }

    // The saved title is gone; the newest history row names a song whose
    // title is also another folder's song: the row's own song comes back.
    void restoreFromHistoryKeepsTheRowsFolder()
    {
        const QString title = QStringLiteral("Алилуя");
        AppFixture fx(chapters(2), twoOfOneTitle());
        fx.prefs().setString(SettingsKeys::playbackSource, QStringLiteral("worship"));
        fx.prefs().setString(SettingsKeys::lastChapterNameWorship, QStringLiteral("Изтрита песен"));
        fx.db().addHistory({title, QStringLiteral("Стари"), 1.0, 1000});
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        QCOMPARE(fx.playback().source(), PlaybackSource::worship);
        QCOMPARE(fx.handler().currentItemId(), QStringLiteral("old-1"));
        QCOMPARE(fx.mainEngine->current(), test::fixture(QStringLiteral("tone_2s.mp3")));
        QTRY_COMPARE(fx.mainEngine->position(), 1000);
    }

    void speedFallsBackToOldKey()
    {
        AppFixture fx(chapters(2));
        QSettings raw(fx.prefs().filePath(), QSettings::IniFormat);
        raw.setValue(QStringLiteral("speed"), QStringLiteral("1.25"));
        raw.sync();
        QVERIFY(fx.start());
        QCOMPARE(fx.playback().speedBible(), 1.25);
        QVERIFY(fx.settle());
        QCOMPARE(fx.mainEngine->speeds.last(), 1.25);
    }

    void savesAtMostOnceAnInterval()
    {
        TimeScale::setFactor(0.02); // the 5 s between saves last 100 ms
        AppFixture fx(chapters(2));
        fx.prefs().setString(SettingsKeys::lastChapterNameBible, QStringLiteral("Битие 01"));
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        QVERIFY(fx.session().progressArmed());
        fx.playback().play();
        QTRY_VERIFY(fx.mainEngine->playing());
        // The times the saves stamped on the history row.
        QList<qint64> saves;
        QElapsedTimer clock;
        clock.start();
        qint64 ms = 1000;
        while (clock.elapsed() < 350) {
            fx.mainEngine->reportPosition(ms += 200);
            const QList<HistoryEntry> h = fx.db().getHistory();
            if (!h.isEmpty() && (saves.isEmpty() || h.first().timestamp != saves.last()))
                saves << h.first().timestamp;
            QTest::qWait(5);
        }
        QVERIFY2(saves.size() >= 2, qPrintable(QString::number(saves.size())));
        for (qsizetype i = 1; i < saves.size(); ++i)
            QVERIFY2(saves.at(i) - saves.at(i - 1) >= 100, qPrintable(QString::number(saves.at(i) - saves.at(i - 1))));
        QCOMPARE(fx.prefs().stringValue(SettingsKeys::playbackSource), QStringLiteral("bible"));
        QCOMPARE(fx.prefs().stringValue(SettingsKeys::lastChapterSerialBible), QStringLiteral("0001"));
        QCOMPARE(fx.prefs().intValue(SettingsKeys::lastTrackIndexBible), 0);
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
        QCOMPARE(fx.lists().bible().size(), 1);
        QCOMPARE(fx.lists().onlineWorship().size(), 2);
        QCOMPARE(PlaylistCache(fx.db()).load(CachedList::worship).size(), 2);
    }

    void onlineNoticeShownOnce()
    {
        StandIn standIn;
        QVERIFY(standIn.listening());
        AppFixture fx({}, {}, standIn.api());
        QSignalSpy notices(fx.state->notices(), &Notices::posted);
        QVERIFY(fx.start());
        QCOMPARE(fx.lists().bible().size(), 3);
        QVERIFY(fx.settle());
        fx.playback().select(1, Source::Bible);
        QTRY_VERIFY_WITH_TIMEOUT(fx.playback().isPlaying(), 10000);
        QVERIFY(fx.handler().isStreaming());
        QVERIFY(fx.playback().isStreaming());
        QTRY_COMPARE(notices.count(), 1);
        const Notice notice = notices.first().at(0).value<Notice>();
        QCOMPARE(notice.text, PlaybackController::onlineNoticeText());
        QCOMPARE(notice.kind, NoticeKind::Online);
        QCOMPARE(notice.actionLabel, QStringLiteral("Свали"));
        QVERIFY(notice.persistent);
        fx.playback().playPause();
        QTRY_VERIFY(!fx.playback().isPlaying());
        fx.playback().playPause();
        QTRY_VERIFY(fx.playback().isPlaying());
        QCOMPARE(notices.count(), 1);
        fx.view().noticeAction(notice.actionKey);
        QCOMPARE(fx.view().tabIndex(), 1);
    }

    // What opening player.db had to do is said once at start, and the
    // session starts all the same.
    void databaseStateSaidAtStart_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::addColumn<QString>("said");
        QTest::newRow("intact") << QByteArray() << QString();
        QTest::newRow("garbage") << QByteArray("garbage") << QStringLiteral("player-damaged-");
        QTest::newRow("a folder in its place") << QByteArray("folder") << QStringLiteral("няма да се запазят");
    }
    void databaseStateSaidAtStart()
    {
        QFETCH(QByteArray, damage);
        QFETCH(QString, said);
        AppFixture fx;
        const QString file = fx.db().filePath();
        if (damage == "folder") {
            QVERIFY(QDir().mkpath(file));
        } else if (!damage.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        QSignalSpy notices(fx.state->notices(), &Notices::posted);
        QVERIFY(fx.start());
        QCOMPARE(fx.lists().bible().size(), 1189);
        QList<Notice> errors;
        for (const QList<QVariant> &args : notices) {
            const Notice n = args.at(0).value<Notice>();
            if (n.kind == NoticeKind::Error)
                errors << n;
        }
        if (said.isEmpty()) {
            QVERIFY(errors.isEmpty());
            return;
        }
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().text.contains(said), qPrintable(errors.first().text));
        // Whatever the file's state, the run has a database that works.
        PlaylistCache cache(fx.db());
        cache.store(CachedList::worship, {listedChapter(1, 901)});
        QCOMPARE(cache.load(CachedList::worship).size(), 1);
    }

    // A stream copy that no longer opens is set aside, the chapter plays by
    // its link, and the user is told why it now needs the network.
    void brokenStreamCopyIsSaidAndStreamed()
    {
        AppSetup setup;
        setup.bible = {listedChapter(1, 901), listedChapter(2, 902)};
        setup.fakeMedia = true;
        AppFixture fx(setup);
        const QString link = test::fixture(QStringLiteral("tone_20s.mp3"));
        fx.mainMedia->anyLink = link;
        const QString copy = fx.env.dataDir() + QStringLiteral("/pcld_901.mp3");
        {
            QFile f(copy);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(2048, '\0'));
        }
        fx.mainMedia->streamCopies.insert(setup.bible.first().id(), copy);
        fx.mainEngine->failures.insert(copy, QStringLiteral("cannot open the item: unrecognized file format"));
        QSignalSpy notices(fx.state->notices(), &Notices::posted);
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        QCOMPARE(fx.handler().currentItemId(), setup.bible.first().id());
        QTRY_VERIFY(fx.mainEngine->opened.size() >= 2);
        // The copy is tried once and set aside; the link is what plays.
        QCOMPARE(fx.mainEngine->opened.count(copy), 1);
        QCOMPARE(fx.mainEngine->opened.first(), copy);
        QCOMPARE(fx.mainEngine->opened.last(), link);
        QTRY_VERIFY(!notices.isEmpty());
        const Notice notice = fx.state->notices()->last();
        QCOMPARE(notice.kind, NoticeKind::Error);
        QVERIFY2(notice.text.contains(setup.bible.first().displayName()), qPrintable(notice.text));
        QVERIFY2(notice.text.contains(QStringLiteral("онлайн")), qPrintable(notice.text));
    }

    void memoryPressureEmptiesLinkCache()
    {
        StandIn standIn;
        QVERIFY(standIn.listening());
        AppFixture fx({}, {}, standIn.api());
        QVERIFY(fx.start());
        // The start made the first chapter current and fetched its link.
        QTRY_VERIFY_WITH_TIMEOUT(fx.handler().urlCacheSize() > 0, 10000);
        fx.state->didHaveMemoryPressure();
        QCOMPARE(fx.handler().urlCacheSize(), 0);
    }

    // The icon font is installed as TrueType and as web copies; the window
    // must open the TrueType one, which needs no decompressing at start.
    void iconFontReadFromItsTrueTypeCopy()
    {
        QVERIFY(loadFontConfiguration());
        FcPattern *family = FcNameParse(reinterpret_cast<const FcChar8 *>("Material Icons"));
        FcObjectSet *fileOnly = FcObjectSetBuild(FC_FILE, nullptr);
        FcFontSet *listed = FcFontList(nullptr, family, fileOnly);
        QStringList files;
        for (int i = 0; listed && i < listed->nfont; ++i) {
            FcChar8 *file = nullptr;
            if (FcPatternGetString(listed->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                files << QString::fromUtf8(reinterpret_cast<const char *>(file));
        }
        if (listed)
            FcFontSetDestroy(listed);
        FcObjectSetDestroy(fileOnly);
        FcPatternDestroy(family);
        QVERIFY2(files.contains(QStringLiteral(
                     "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf")),
                 qPrintable(files.join(QLatin1Char(' '))));
        for (const QString &file : std::as_const(files))
            QVERIFY2(!file.endsWith(QStringLiteral(".woff")) && !file.endsWith(QStringLiteral(".woff2")),
                     qPrintable(file));
    }
};

QTEST_GUILESS_MAIN(TestAppStart)
#include "test_app_start.moc"
