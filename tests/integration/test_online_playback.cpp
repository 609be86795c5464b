#include "audio/audio_handler.h"
#include "audio/bgm_player.h"
#include "audio/mpv_engine.h"
#include "audio/pcloud_stream_source.h"
#include "crypto/decrypt_util.h"
#include "download/download_layout.h"
#include "fake_pcloud_server.h"
#include "network/pcloud_service.h"
#include "platform/app_paths.h"
#include "test_env.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lumora;
using lumora::test::fixture;
using lumora::test::wait;

namespace {

// The cast is not checked at run time. It holds as long as the players under test create MpvEngine
// objects.
QString openedPath(PlaybackEngine *e) { return static_cast<MpvEngine *>(e)->playerPath(); }

// A file that cannot be opened gives an empty array, so a missing copy differs from any fixture
// that has content.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The players on the real online side: the stand-in pCloud over loopback,
// encrypted downloads on disk and stream copies in the temporary folder.
class TestOnlinePlayback : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::TestEnv> env;
    std::unique_ptr<QTemporaryDir> library;
    std::unique_ptr<fake::FakePCloudServer> server;
    std::unique_ptr<PCloudService> pcloud;
    // Both ids are -1 until init has read them from the listing; the server assigns them, so they
    // cannot be written down here.
    qint64 chapterId = -1;
    qint64 trackId = -1;

    // Builds the chapter anew with the same values each time, so the paths derived from it agree
    // between the calls in one test. The file id is the one part that comes from the server.
    BibleChapter chapter() const
    {
        return BibleChapter(QStringLiteral("c1"), QStringLiteral("0001"), QStringLiteral("Битие"),
                            QStringLiteral("0001_Битие_01"), QStringLiteral("Битие"), QStringLiteral("01"), QString(),
                            chapterId);
    }

    // Counts the requests for file contents, whoever made them: the player's own streaming and the
    // stream copy both appear here.
    int downloadRequests() const
    {
        return int(server->requestPaths().filter(fake::FakePCloudServer::filePath()).size());
    }

private slots:
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        library = std::make_unique<QTemporaryDir>();
        const QString root = library->path() + QStringLiteral("/lib");
        test::copyFixture(QStringLiteral("tone_5s.mp3"),
                          root + QStringLiteral("/Аудио Библия/Битие/0001_Битие_01.mp3"));
        test::copyFixture(QStringLiteral("tone_3s.mp3"), root + QStringLiteral("/Инструментали/Пад.mp3"));
        server = std::make_unique<fake::FakePCloudServer>(root);
        QVERIFY(server->listen());
        // The address and code are put in the environment before the service is made, so it cannot
        // start out with other values.
        qputenv("LUMORA_PCLOUD_API", server->apiUrl().toUtf8());
        qputenv("LUMORA_PCLOUD_CODE", server->code().toUtf8());
        pcloud = std::make_unique<PCloudService>();
        const PCloudLibrary lib = wait(pcloud->loadLibrary());
        QCOMPARE(lib.bibleChapters.size(), 1);
        QCOMPARE(lib.bgmTracks.size(), 1);
        chapterId = lib.bibleChapters.first().pCloudFileId();
        trackId = lib.bgmTracks.first().pCloudFileId();
    }

    // The service goes before the server it talks to, and the server before the folder it serves.
    // The two variables are removed so that no later test finds the address of a closed server.
    void cleanup()
    {
        pcloud.reset();
        server.reset();
        library.reset();
        env.reset();
        qunsetenv("LUMORA_PCLOUD_API");
        qunsetenv("LUMORA_PCLOUD_CODE");
    }

    void streamedOnceThenPlayedFromItsCopy()
    {
        PCloudStreamSource source(*pcloud, PCloudStreamSource::Kind::main);
        BibleAudioHandler h;
        h.setStreamSource(&source);
        h.setPlaylist({chapter()}, PlaybackSource::bible);
        wait(h.loadChapter(0));
        QVERIFY(h.isStreaming());
        QVERIFY(openedPath(h.engine()).startsWith(QStringLiteral("http://127.0.0.1")));
        const QString copy = DownloadLayout::streamCopyPath(chapter(), false);
        // The copy is fetched in the background while the engine already plays from the link, so
        // it appears some time after loadChapter has returned.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 5000);
        QCOMPARE(bytesOf(copy), bytesOf(fixture(QStringLiteral("tone_5s.mp3"))));

        const int asked = int(server->requestPaths().size());
        // With the cached link gone, playing from the server again would need a new request. The
        // unchanged count below therefore proves that the second load did without the network.
        h.clearUrlCache();
        wait(h.loadChapter(0));
        QCOMPARE(openedPath(h.engine()), copy);
        // A stream copy still counts as streaming; a downloaded chapter does not, as a later test
        // shows.
        QVERIFY(h.isStreaming());
        QCOMPARE(int(server->requestPaths().size()), asked);
    }

    void cutStreamLeavesNoCopy()
    {
        PCloudStreamSource source(*pcloud, PCloudStreamSource::Kind::main);
        BibleAudioHandler h;
        h.setStreamSource(&source);
        h.setPlaylist({chapter()}, PlaybackSource::bible);
        // libmpv and the copy each fetch the file; both are cut short.
        server->failNext(fake::FakePCloudServer::filePath(), fake::Fault::cutShort());
        server->failNext(fake::FakePCloudServer::filePath(), fake::Fault::cutShort());
        wait(h.loadChapter(0));
        // No pending faults means that both requests have met theirs. The pause after it lets the
        // copy finish its own clean-up before the folder is examined.
        QTRY_COMPARE_WITH_TIMEOUT(server->pendingFaults(), 0, 5000);
        QTest::qWait(300);
        const QString copy = DownloadLayout::streamCopyPath(chapter(), false);
        QVERIFY(!QFile::exists(copy));
        QVERIFY(!QFile::exists(copy + QStringLiteral(".part")));
    }

    void downloadedChapterPlaysDecryptedWhileLinkIsCached()
    {
        PCloudStreamSource source(*pcloud, PCloudStreamSource::Kind::main);
        BibleAudioHandler h;
        h.setStreamSource(&source);
        h.setPlaylist({chapter()}, PlaybackSource::bible);
        // The link is cached first, so the load below has a choice between it and the file on
        // disk, and must prefer the file.
        wait(h.prefetchUrl(0));
        QCOMPARE(h.urlCacheSize(), 1);
        const QString stored = DownloadLayout::downloadedPath(chapter(), DownloadLayout::kBible);
        QDir().mkpath(QFileInfo(stored).absolutePath());
        // The stored file holds the 2 s tone, while the server offers the 5 s one. The content
        // alone then shows which of the two was opened.
        wait(DecryptUtil::encryptToFile(bytesOf(fixture(QStringLiteral("tone_2s.mp3"))), stored));
        // A worship song of the same serial has its own downloaded copy name.
        QVERIFY(DownloadLayout::decryptedTempName(chapter(), DownloadLayout::kBible)
                != DownloadLayout::decryptedTempName(chapter(), DownloadLayout::kWorship));

        // The count is taken after the prefetch, so what is compared later is the load alone.
        const int downloads = downloadRequests();
        wait(h.loadChapter(0, 1.5));
        QVERIFY(!h.isStreaming());
        const QString plain = AppPaths::tempDir() + QLatin1Char('/')
                              + DownloadLayout::decryptedTempName(chapter(), DownloadLayout::kBible);
        QCOMPARE(openedPath(h.engine()), plain);
        QCOMPARE(bytesOf(plain), bytesOf(fixture(QStringLiteral("tone_2s.mp3"))));
        // The start is given in seconds and the engine answers in milliseconds: 1.5 becomes 1500,
        // with 30 ms allowed either way.
        QTRY_VERIFY(qAbs(h.engine()->position() - 1500) <= 30);
        QCOMPARE(downloadRequests(), downloads);
        // The temporary folder stays private.
        QCOMPARE(QFileInfo(AppPaths::tempDir()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFileDevice::Permissions());
    }

    void backgroundTrackStreamsThenUsesItsCopy()
    {
        PCloudStreamSource source(*pcloud, PCloudStreamSource::Kind::background);
        BgmPlayer bgm;
        bgm.setStreamSource(&source);
        // Switched on, under a Bible chapter that plays: a pick is heard.
        wait(bgm.setEnabled(true));
        // The background player follows the main one, so it is told that a Bible chapter is
        // playing before a track is picked.
        wait(bgm.syncWithMainPlayer(true, PlaybackSource::bible));
        const BibleChapter track(QStringLiteral("t"), QStringLiteral("Пад"), QStringLiteral("Инструментали"),
                                 QStringLiteral("Пад"), QStringLiteral("Инструментали"), QStringLiteral("Пад"),
                                 QString(), trackId);
        bgm.setOnlineList({track});
        wait(bgm.playTrack(0));
        QVERIFY(openedPath(bgm.engine()).startsWith(QStringLiteral("http://127.0.0.1")));
        const QString copy = DownloadLayout::streamCopyPath(track, true);
        // Background copies carry their own name prefix, which keeps them apart from those of the
        // main player.
        QVERIFY(copy.contains(QStringLiteral("pcld_bgm_")));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 5000);
        // The same pick again finds the finished copy and opens it in place of the link.
        wait(bgm.playTrack(0));
        QCOMPARE(openedPath(bgm.engine()), copy);
    }

    // On libmpv against the stand-in: the Bible plays and a background track
    // is opening, its link or its stream held back by the server, when the
    // user sets the volume and the list changes. Once the server answers,
    // the track heard is the one the list marks (the held one when it
    // stayed, the new list's current one when it left), at the volume set.
    void backgroundListChangeWhileTheServerHoldsTheTrack_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("stays");
        // Two places to hold and two fates of the track give four rows. Held at the link, the
        // player has no address yet; held at the stream, it has one and waits for bytes.
        for (const char *held : {"link", "stream"}) {
            QTest::addRow("%s held, track stays", held) << QString::fromLatin1(held) << true;
            QTest::addRow("%s held, track left", held) << QString::fromLatin1(held) << false;
        }
    }

    void backgroundListChangeWhileTheServerHoldsTheTrack()
    {
        QFETCH(QString, held);
        QFETCH(bool, stays);
        // The second track is added after init has read the listing, so the library has to be
        // loaded again to learn its id.
        test::copyFixture(QStringLiteral("tone_5s.mp3"), server->root() + QStringLiteral("/Инструментали/Вечер.mp3"));
        const PCloudLibrary lib = wait(pcloud->loadLibrary());
        QCOMPARE(lib.bgmTracks.size(), 2);
        // The order of the listing is not relied on: the track with the id known from init is the
        // pad, the other one the evening track.
        const BibleChapter pad = lib.bgmTracks.at(lib.bgmTracks.at(0).pCloudFileId() == trackId ? 0 : 1);
        const BibleChapter evening = lib.bgmTracks.at(lib.bgmTracks.at(0).pCloudFileId() == trackId ? 1 : 0);

        PCloudStreamSource source(*pcloud, PCloudStreamSource::Kind::background);
        BgmPlayer bgm;
        wait(bgm.setEnabled(true));
        // No link is fetched ahead: the list comes before the source.
        bgm.setOnlineList({pad});
        bgm.setStreamSource(&source);
        server->failNext(held == QLatin1String("link") ? QStringLiteral("/getpubaudiolink")
                                                       : fake::FakePCloudServer::filePath(),
                         fake::Fault::hold());
        // This task cannot finish while the server holds the request, so it is kept and awaited
        // after the release. Waiting for it here would block the test.
        auto following = bgm.syncWithMainPlayer(true, PlaybackSource::bible);
        // One held request proves that the opening is really under way before the volume and the
        // list are changed.
        QTRY_COMPARE(server->heldRequests(), 1);
        QVERIFY(bgm.isLoading());

        wait(bgm.setVolume(0.6));
        // When the track stays, it moves from index 0 to index 1, so an index remembered from
        // before would now point to the wrong track. When it leaves, index 0 is the evening track.
        bgm.setOnlineList(stays ? ChapterList{evening, pad} : ChapterList{evening});
        const BibleChapter heard = stays ? pad : evening;
        server->releaseHeld();
        wait(std::move(following));

        QTRY_VERIFY(!bgm.isLoading());
        QTRY_VERIFY(bgm.isCurrentlyPlaying());
        const QString opened = openedPath(bgm.engine());
        // The link contains the file id between slashes, so the opened address tells which track
        // the player really has, apart from what the list claims.
        QVERIFY2(opened.contains(QStringLiteral("/%1/").arg(heard.pCloudFileId())), qPrintable(opened));
        QCOMPARE(bgm.pcloudTracks().at(bgm.currentIndex()).pCloudFileId(), heard.pCloudFileId());
        // The volume was set while no track was open yet and has to survive the opening: 0.6 on
        // the player's scale is 60.
        QCOMPARE(static_cast<MpvEngine *>(bgm.engine())->playerVolume(), 60.0);
    }
};

QTEST_GUILESS_MAIN(TestOnlinePlayback)
#include "test_online_playback.moc"
