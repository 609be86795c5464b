// A server that misbehaves: bodies that are not what they claim, silence
// after the headers, names that are not UTF-8, a full disk. Nothing hangs,
// nothing bad is kept, and a cancel ends a transfer that has gone silent.

#include "audio/pcloud_stream_source.h"
#include "crypto/decrypt_util.h"
#include "download/download_layout.h"
#include "download/download_queue.h"
#include "download/download_service.h"
#include "network/http_client.h"
#include "network/pcloud_service.h"
#include "platform/app_config.h"
#include "platform/time_scale.h"
#include "stand_in.h"
#include "test_env.h"

#include <QSignalSpy>
#include <memory>

using namespace lumora;
using namespace lumora::test;
using fake::Fault;

// The macro specialises a Qt template, so it stands outside every namespace and names the type in
// full. The QTest columns of type Fault carry their values through this meta type.
Q_DECLARE_METATYPE(lumora::fake::Fault)

namespace {

// Four header bytes come before the filler, so song() is 40004 bytes long and song(10) is 14.
// Different sizes tell two songs apart, and the run of one letter makes plain text easy to find in
// a part file.
QByteArray song(int size = 40000) { return QByteArrayLiteral("ID3\x04") + QByteArray(size, 'm'); }

// A file that cannot be opened and one that cannot be decrypted both give an empty array. A
// comparison with a real song therefore fails in either case, without an exception leaving the
// test.
QByteArray decryptFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    try {
        return DecryptUtil::decrypt(f.readAll(), AppConfig::storageKey());
    } catch (const std::exception &) {
        return {};
    }
}

// Runs a task in the background and tells when it has ended, so that a test
// of a transfer that never ends fails instead of hanging.
struct Started
{
    bool done = false;
    QString error;
};

// The inner lambda captures nothing and takes the task and the state as parameters, because a
// coroutine keeps its parameters in its own frame, while captures would die with the temporary
// lambda. Its own task is dropped here and the coroutine runs on; the shared pointer keeps the
// state alive for whichever side ends last.
std::shared_ptr<Started> start(QCoro::Task<void> task)
{
    auto state = std::make_shared<Started>();
    [](QCoro::Task<void> t, std::shared_ptr<Started> s) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            // The exception ends here as text, since nobody awaits the outer task. Both ways out
            // reach the line that sets done, so done with an empty error means success.
            s->error = QString::fromUtf8(e.what());
        }
        s->done = true;
    }(std::move(task), state);
    return state;
}

// The result is written once the await has returned. If loadLibrary throws, *out keeps its old
// value. Service and target are borrowed and have to outlive the task.
QCoro::Task<void> listing(PCloudService &service, PCloudLibrary *out) { *out = co_await service.loadLibrary(); }

QCoro::Task<void> link(PCloudService &service, qint64 fileId, QString *out)
{
    *out = co_await service.getStreamUrl(fileId);
}

// Product time runs 100 times faster: 30 s of silence take 0.3 s.
struct FastClock
{
    // The factor is global to the process. The destructor puts back 1.0, not the value found
    // before, so two clocks must not be nested; it also runs when a failed check returns from the
    // test early.
    explicit FastClock(double factor = 0.01) { TimeScale::setFactor(factor); }
    ~FastClock() { TimeScale::setFactor(1.0); }
};

} // namespace

// The tests share one pattern. Each builds its own TestEnv and StandIn, adds songs, and compares
// what the product reports with what is left in the data and cache folders. Where a fault is
// needed, failNext arms it for the next request on one path, so requests made before that, and
// those after the fault is used up, are answered normally.
class TestHostileServer : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init before every data row. Registering the same type again is harmless.
    void init() { qRegisterMetaType<Fault>(); }

    // The first four rows send a body that is not a song under a success status, so the status
    // alone must not decide. The row without a length expects a refusal too: with no length to
    // compare, a broken connection cannot be told from a proper end.
    void badBodiesAreNeverKeptAsStreamCopies_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("empty body with 200") << Fault::withBody({});
        QTest::newRow("error page with 200") << Fault::withBody("<html><body>Service unavailable</body></html>");
        QTest::newRow("JSON with 200") << Fault::withBody(R"({"result": 7001, "error": "Invalid link"})");
        QTest::newRow("zeros with 200") << Fault::withBody(QByteArray(4096, '\0'));
        QTest::newRow("no announced length") << Fault::noLength();
        QTest::newRow("body cut short") << Fault::cutShort();
    }

    void badBodiesAreNeverKeptAsStreamCopies()
    {
        QFETCH(Fault, fault);
        TestEnv env;
        StandIn pcloud;
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"), song());
        PCloudService service;
        // value(0) gives a default chapter when the list is empty, so a failed listing shows up as
        // a failed check further down and not as an index out of range.
        const BibleChapter item = wait(service.loadLibrary()).worshipSongs.value(0);
        const QString url = wait(service.getStreamUrl(item.pCloudFileId()));
        PCloudStreamSource source(service, PCloudStreamSource::Kind::main);
        // The spy has to exist before the copy starts, or an early end would be missed. The second
        // argument of the signal tells whether the copy was kept.
        QSignalSpy finished(&source, &PCloudStreamSource::streamCopyFinished);

        pcloud.server.failNext(fake::FakePCloudServer::filePath(), fault);
        source.startStreamCopy(url, item);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().at(1).toBool(), false);
        // The whole cache folder is compared, so a left-over part file fails the test as surely as
        // a finished copy.
        QCOMPARE(filesBelow(env.cacheDir()), QStringList{});

        // The same copy from a server that behaves is kept.
        source.startStreamCopy(url, item);
        // wait() looks for a further signal, and the fault was spent on the first request. last()
        // is therefore the result of the second attempt, while first() would still be the refused
        // one.
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.last().at(1).toBool(), true);
        QFile copy(source.streamCopyPath(item));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), song());
    }

    // The byte counts place the silence: 0 stops before any of the body, 40 leaves the listing's
    // JSON unfinished, and 1000 is a small part of the 40004 byte song.
    void silenceAfterTheHeadersEndsTheTransfer_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<qint64>("bytesBeforeSilence");
        QTest::newRow("listing, silent at once") << t("listing") << qint64(0);
        QTest::newRow("listing, silent mid-body") << t("listing") << qint64(40);
        QTest::newRow("link, silent at once") << t("link") << qint64(0);
        QTest::newRow("stream copy, silent mid-body") << t("copy") << qint64(1000);
        QTest::newRow("download, silent at once") << t("download") << qint64(0);
        QTest::newRow("download, silent mid-body") << t("download") << qint64(1000);
    }

    void silenceAfterTheHeadersEndsTheTransfer()
    {
        QFETCH(QString, what);
        QFETCH(qint64, bytesBeforeSilence);
        TestEnv env;
        StandIn pcloud;
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"), song());
        PCloudService service;
        const BibleChapter item = wait(service.loadLibrary()).worshipSongs.value(0);
        // The listing above still ran on normal time. From here on a silence limit of 30 s lasts
        // 30000 * 0.01 = 300 ms, so the 10 s allowed further down are ample.
        FastClock clock;
        const QString fileUrl = wait(service.getStreamUrl(item.pCloudFileId()));
        const QString target = DownloadLayout::downloadedPath(item, DownloadLayout::kWorship);

        PCloudLibrary library;
        QString gotLink;
        std::shared_ptr<Started> run;
        HttpClient http(std::chrono::milliseconds(15000));
        if (what == QLatin1String("listing")) {
            pcloud.server.failNext(QStringLiteral("/showpublink"), Fault::stallAfterHeaders(bytesBeforeSilence));
            run = start(listing(service, &library));
        } else if (what == QLatin1String("link")) {
            pcloud.server.failNext(QStringLiteral("/getpubaudiolink"), Fault::stallAfterHeaders(bytesBeforeSilence));
            run = start(link(service, item.pCloudFileId(), &gotLink));
        } else if (what == QLatin1String("copy")) {
            pcloud.server.failNext(fake::FakePCloudServer::filePath(), Fault::stallAfterHeaders(bytesBeforeSilence));
            // The client is called directly, without the stream source around it, so that its
            // exception reaches run->error and the text can be checked.
            run = start(http.downloadToFile(QUrl(fileUrl), DownloadLayout::streamCopyPath(item, false)));
        } else {
            pcloud.server.failNext(fake::FakePCloudServer::filePath(), Fault::stallAfterHeaders(bytesBeforeSilence));
            run = start(service.downloadChapter(item, target));
        }
        QTRY_VERIFY_WITH_TIMEOUT(run->done, 10000);

        // listing() writes its target after a successful await, so an empty library is what
        // remains whether loadLibrary threw or returned nothing. The error text is not examined
        // for this case.
        if (what == QLatin1String("listing")) {
            QCOMPARE(library.worshipSongs.size(), 0);
        } else if (what == QLatin1String("link")) {
            // The second way of asking answers.
            QVERIFY(gotLink.startsWith(pcloud.server.apiUrl()));
        } else {
            QVERIFY2(run->error.contains(QStringLiteral("no data from")), qPrintable(run->error));
        }
        // Part files count here as well: a transfer given up half-way must leave neither its
        // target nor its beginnings.
        QCOMPARE(filesBelow(env.dataDir()), QStringList{});
        QCOMPARE(filesBelow(env.cacheDir()), QStringList{});
    }

    // firstKept is the point of the table: a file that is still receiving bytes is completed after
    // a cancel, a silent one is dropped.
    void cancelEndsASilentFileButFinishesAFlowingOne_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("firstKept");
        QTest::newRow("silent after its headers") << Fault::stallAfterHeaders(500) << false;
        QTest::newRow("silent before its headers") << Fault::stall() << false;
        QTest::newRow("bytes keep coming") << Fault::trickle(4000, 20) << true;
    }

    void cancelEndsASilentFileButFinishesAFlowingOne()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, firstKept);
        TestEnv env;
        StandIn pcloud;
        pcloud.add(QStringLiteral("Хитове/Нови/А.mp3"), song(80000));
        pcloud.add(QStringLiteral("Хитове/Нови/Б.mp3"), song(100));
        // A cancel gives a silent file half a second (product 2 s); the
        // idle limit (product 30 s) is 7.5 s and the connect limit 15 s, so
        // an end within 5 s is the cancel's doing.
        FastClock clock(0.25);
        DownloadService service;
        QList<QVariantMap> messages;
        service.addProgressListener([&messages](const QVariantMap &m) { messages.append(m); });
        pcloud.server.failNext(fake::FakePCloudServer::filePath(), fault);
        // The cancel is given from the server's own signal, at the moment a file is asked for, so
        // it falls inside the first transfer without any guessed delay. Listing and link requests
        // do not match the path and do not cancel. With the service as context, the connection
        // ends when the service is destroyed.
        connect(&pcloud.server, &fake::FakePCloudServer::requestReceived, &service, [&service](const QString &path) {
            if (path.startsWith(fake::FakePCloudServer::filePath() + QLatin1Char('/')))
                service.cancel();
        });
        service.startDownload({QStringLiteral("worship")});
        QTRY_VERIFY_WITH_TIMEOUT(!service.running(), 5000);

        // The second song is expected in no row: a cancel may let the current file finish, but
        // must not begin another.
        const QStringList expected = firstKept ? texts({"worship_audio/А.mp3"}) : QStringList{};
        QCOMPARE(filesBelow(env.dataDir()), expected);
        if (firstKept)
            QCOMPARE(decryptFile(env.dataDir() + QStringLiteral("/worship_audio/А.mp3")), song(80000));
        QCOMPARE(filesBelow(env.cacheDir()), QStringList{});
        // A cancelled run is neither a success nor a failure, so the listener must have seen no
        // message with either key, even when the first file was kept.
        for (const QVariantMap &m : std::as_const(messages))
            QVERIFY(!m.contains(QStringLiteral("done")) && !m.contains(QStringLiteral("error")));
    }

    // One unreadable name must not cost the listing its other entries, nor the entry itself. Both
    // songs have to appear, and the broken name keeps the part that can be read.
    void nameThatIsNotUtf8CostsOnlyItsBytes()
    {
        TestEnv env;
        StandIn pcloud;
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"), song(10));
        pcloud.add(QStringLiteral("Хитове/Нови/XBADX.mp3"), song(10));
        // The edit works on the raw bytes of the answer, because a QString could not carry the
        // broken name. Neither 0xff nor 0xfe can occur in UTF-8, so each is read as one
        // replacement character, which gives "Bad" and two of them.
        pcloud.server.setListingBytesEdit([](QByteArray &body) { body.replace("XBADX", "Bad\xff\xfe"); });
        PCloudService service;
        const PCloudLibrary lib = wait(service.loadLibrary());
        QCOMPARE(lib.worshipSongs.size(), 2);
        QStringList names;
        for (const BibleChapter &c : lib.worshipSongs)
            names.append(c.displayName());
        QVERIFY(names.contains(t("Песен")));
        QVERIFY(names.contains(QStringLiteral("Bad") + QChar(0xFFFD) + QChar(0xFFFD)));
    }

    // A name longer than a file system takes could never be stored; it is
    // cut, and two such names that differ only at their ends stay apart.
    void nameTooLongForADiskIsStoredShortened()
    {
        TestEnv env;
        StandIn pcloud;
        // No disk holds such a name, so the stand-in lists it under another.
        const QString stem = QString(200, QChar(0x0416)); // 400 bytes of "Ж"
        pcloud.add(QStringLiteral("Хитове/Нови/А.mp3"), song(10));
        pcloud.add(QStringLiteral("Хитове/Нови/Б.mp3"), song(20));
        // The quotes are part of the pattern, so just the complete name is replaced. A listed name
        // then has 400 + 2 + 4 = 406 bytes in UTF-8, while the files served stay under their short
        // names.
        pcloud.server.setListingBytesEdit([stem](QByteArray &body) {
            body.replace(QStringLiteral("\"А.mp3\"").toUtf8(), QStringLiteral("\"%1А.mp3\"").arg(stem).toUtf8());
            body.replace(QStringLiteral("\"Б.mp3\"").toUtf8(), QStringLiteral("\"%1Б.mp3\"").arg(stem).toUtf8());
        });
        QCOMPARE(runQueueToEnd({QStringLiteral("worship")}), QString());
        const QStringList files = QDir(env.dataDir() + QStringLiteral("/worship_audio")).entryList(QDir::Files);
        // Both names begin with the same 400 bytes. Cutting alone would give them one path, and
        // the second download would replace the first.
        QCOMPARE(files.size(), 2);
        for (const QString &f : files) {
            // The limit counts UTF-8 bytes, not characters. With ".part" added, 240 becomes 245,
            // still under the 255 bytes that common Linux file systems allow.
            QVERIFY(f.toUtf8().size() <= 240);
            QVERIFY(f.endsWith(QStringLiteral(".mp3")));
        }
        // A fresh service lists the songs again, so the shortened path has to come out the same
        // from the listing alone. Otherwise a stored song could not be found later.
        PCloudService service;
        for (const BibleChapter &c : wait(service.loadLibrary()).worshipSongs) {
            const QByteArray plain = decryptFile(DownloadLayout::downloadedPath(c, DownloadLayout::kWorship));
            // U+0410 is the Cyrillic capital А that ends the first name. The display name keeps
            // its full length, so it still tells which song's bytes belong in the file.
            QCOMPARE(plain, c.displayName().endsWith(QChar(0x0410)) ? song(10) : song(20));
        }
    }

    void fullDiskIsSaidSo()
    {
        TestEnv env;
        StandIn pcloud;
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"), song());
        pcloud.add(QStringLiteral("Хитове/Нови/Друга.mp3"), song());
        PCloudService service;
        const PCloudLibrary lib = wait(service.loadLibrary());
        // Every write to the first song's part file meets a full device.
        const QString target = DownloadLayout::downloadedPath(lib.worshipSongs.value(0), DownloadLayout::kWorship);
        QDir().mkpath(QFileInfo(target).absolutePath());
        // On Linux /dev/full opens like a file and fails each write with "no space left on
        // device". The link sits where the part file goes, so the download writes through it; the
        // folder has to exist first.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), target + QStringLiteral(".part")));

        startCapture();
        const QString error = runQueueToEnd({QStringLiteral("worship")});
        stopCapture();
        // The run stops at once: every file after it would fail the same way.
        QCOMPARE(error, t("Няма място на диска"));
        const QStringList lines = logLinesStartingWith(t("[DL] Пропуснат"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("the disk is full")), qPrintable(lines.first()));
        // The second song has no such link in its way. Had the run gone on after the first
        // failure, that song would have been stored and would be found here.
        QCOMPARE(filesBelow(env.dataDir()), QStringList{});

        // The same for a stream copy.
        const QString url = wait(service.getStreamUrl(lib.worshipSongs.value(1).pCloudFileId()));
        const QString copy = DownloadLayout::streamCopyPath(lib.worshipSongs.value(1), false);
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), copy + QStringLiteral(".part")));
        HttpClient http(std::chrono::milliseconds(5000));
        const QString copyError = errorOf(http.downloadToFile(QUrl(url), copy));
        QVERIFY2(copyError.contains(QStringLiteral("the disk is full")), qPrintable(copyError));
        QVERIFY(!QFileInfo::exists(copy));
    }

    void downloadIsEncryptedIntoItsPartFileAsItArrives()
    {
        TestEnv env;
        StandIn pcloud;
        const QByteArray body = song(200000);
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"), body);
        PCloudService service;
        const BibleChapter item = wait(service.loadLibrary()).worshipSongs.value(0);
        const QString target = DownloadLayout::downloadedPath(item, DownloadLayout::kWorship);
        const QString part = target + QStringLiteral(".part");
        // The slowed body leaves time to look at the part file while the transfer is still
        // running.
        pcloud.server.failNext(fake::FakePCloudServer::filePath(), Fault::trickle(10000, 50));

        auto run = start(service.downloadChapter(item, target));
        // Half-way, the part file holds cipher text of what came so far.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() >= 50000, 10000);
        QVERIFY(!run->done);
        QFile f(part);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray sofar = f.readAll();
        // Whole cipher blocks of 16 bytes are written while the body arrives; an incomplete block
        // has to wait for more bytes or for the end.
        QCOMPARE(sofar.size() % 16, 0);
        // Sixteen letters are one block of the filler. If a stretch of the song had been written
        // unencrypted, this run would appear in it.
        QVERIFY(!sofar.contains("mmmmmmmmmmmmmmmm"));
        // The final name must not exist before the transfer is complete, so whoever finds it can
        // take the song as whole.
        QVERIFY(!QFileInfo::exists(target));

        QTRY_VERIFY_WITH_TIMEOUT(run->done, 10000);
        QCOMPARE(run->error, QString());
        QCOMPARE(decryptFile(target), body);
        QVERIFY(!QFileInfo::exists(part));
    }

    // A body that arrives faster than it is stored goes through the read and
    // cipher buffers many times over; every byte lands once, in order.
    void largeBodyIsStoredByteForByte()
    {
        TestEnv env;
        StandIn pcloud;
        QByteArray body = QByteArrayLiteral("ID3\x04");
        body.reserve(3 * 1024 * 1024 + 7);
        // The byte pattern repeats after 251 * 251 = 63001 bytes, which matches no power of two. A
        // buffer stored twice, left out or swapped with its neighbour therefore changes the
        // content, which a constant filler would hide.
        for (qint64 i = 0; body.size() < 3 * 1024 * 1024 + 7; ++i)
            body.append(char((i * 7919 + i / 251) % 251));
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"), body);
        PCloudService service;
        const BibleChapter item = wait(service.loadLibrary()).worshipSongs.value(0);
        const QString target = DownloadLayout::downloadedPath(item, DownloadLayout::kWorship);

        auto run = start(service.downloadChapter(item, target));
        QTRY_VERIFY_WITH_TIMEOUT(run->done, 10000);
        QCOMPARE(run->error, QString());
        // Padding adds 1 to 16 bytes, up to the next full block. The body has 3145735 bytes, that
        // is 196608 blocks and 7 bytes, so the file has 196609 * 16 = 3145744.
        QCOMPARE(QFileInfo(target).size(), (body.size() / 16 + 1) * 16);
        QVERIFY(decryptFile(target) == body);
    }
};

// The guiless main gives the tests a core application with an event loop and needs no display. The
// moc include below is required because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestHostileServer)
#include "test_hostile_server.moc"
