// The download queue against the stand-in pCloud: what is stored, the
// progress messages, cancelling, failing files, faults of the server, and
// names from the server that try to leave their folder.

#include "download/download_layout.h"
#include "download/download_queue.h"
#include "download/download_service.h"
#include "network/http_client.h"
#include "network/pcloud_service.h"
#include "platform/app_config.h"
#include "stand_in.h"
#include "test_env.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <openssl/evp.h>
#include <qcoro/qcorotask.h>

using namespace lumora;
using namespace lumora::test;
using fake::Fault;

// Lets a Fault travel in a QVariant, which is how addColumn and QFETCH hand rows to a test. The
// macro has to stand outside any namespace, so it names the type in full.
Q_DECLARE_METATYPE(lumora::fake::Fault)

namespace {

// Bytes that differ from item to item in both content and length, so a mix-up between files does
// not pass. audio(1) is 24 characters of text, the digit 1 and 4001 times the letter b, 4026 bytes
// in all.
QByteArray audio(int i)
{
    return QByteArrayLiteral("ID3 audio bytes of item ") + QByteArray::number(i)
           + QByteArray(4000 + i, char('a' + i % 26));
}

// Reads a stored file back by calling OpenSSL itself, so the check does not lean on the code that
// wrote the file. A file that cannot be opened or decrypted gives empty bytes, and the comparison
// with the expected audio then fails.
QByteArray decrypt(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray in = f.readAll();
    // AES-256 reads 32 bytes from the key pointer and is not told a length, so the key must be at
    // least that long.
    const QByteArray key = AppConfig::storageKey();
    const unsigned char iv[16] = {};
    // EVP_DecryptUpdate may write up to one block more than it is given, hence the extra 16 bytes.
    QByteArray out(in.size() + 16, Qt::Uninitialized);
    int n1 = 0;
    int n2 = 0;
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    // Each step runs only if the one before succeeded. Update holds back the last block, because
    // only Final strips the padding, and Final writes behind the n1 bytes already there. For
    // audio(3), 4028 bytes padded to 4032, n1 is 4016 and n2 is 12.
    const bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr,
                                       reinterpret_cast<const unsigned char *>(key.constData()), iv)
                        == 1
                    && EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &n1,
                                         reinterpret_cast<const unsigned char *>(in.constData()), int(in.size()))
                           == 1
                    && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + n1, &n2) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok ? out.left(n1 + n2) : QByteArray();
}

// What one run of the queue said. A progress message is a start with current and total, an item
// with its name, or an end with done set. Entry i of titles and entry i of texts come from the
// same notification.
struct Run
{
    QList<QVariantMap> messages;
    QStringList titles;
    QStringList texts;
    bool failed = false;

    // Leaves out the start message, whose current is 0, and the end, since neither has a name.
    // What remains is the counter as it stood for each item.
    QList<int> itemCounts() const
    {
        QList<int> out;
        for (const QVariantMap &m : messages)
            if (m.contains(QStringLiteral("name")))
                out.append(m.value(QStringLiteral("current")).toInt());
        return out;
    }
    QStringList itemNames() const
    {
        QStringList out;
        for (const QVariantMap &m : messages)
            if (m.contains(QStringLiteral("name")))
                out.append(m.value(QStringLiteral("name")).toString());
        return out;
    }
    // The end must be the last message, not just one among them. The test for an empty list comes
    // first because last() needs an element.
    bool done() const { return !messages.isEmpty() && messages.last().value(QStringLiteral("done")).toBool(); }
};

Run runQueue(const QStringList &types)
{
    Run run;
    // Blocks until the queue has ended, so the callbacks can fill the local run by reference. Both
    // yes/no callbacks answer false for the whole run.
    QCoro::waitFor(runDownloadQueue([] { return false; }, [] { return false; },
                                    [&run](const QVariantMap &m) { run.messages.append(m); },
                                    [&run](const QString &title, const QString &text) {
                                        run.titles.append(title);
                                        run.texts.append(text);
                                    },
                                    types, std::chrono::milliseconds(500)));
    return run;
}

// Counts requests for file contents alone. Those for the listing and for links go to other paths,
// so an unchanged number means that no audio was fetched again.
int downloadRequests(const fake::FakePCloudServer &server)
{
    int n = 0;
    for (const QString &p : server.requestPaths())
        n += p.startsWith(fake::FakePCloudServer::filePath() + QLatin1Char('/'));
    return n;
}

} // namespace

// Each test makes its own TestEnv and StandIn, so stored files and faults do not carry over to the
// next. failNext arms one fault for the next request to a path; once it is used up, the path
// answers as usual.
class TestDownloadQueue : public QObject
{
    Q_OBJECT

private slots:
    void storesEncryptedAndSecondRunDownloadsNothing()
    {
        TestEnv env;
        StandIn pcloud;
        pcloud.add(QStringLiteral("Аудио Библия/Битие/0001_Битие_01.mp3"), audio(1));
        pcloud.add(QStringLiteral("Аудио Библия/Битие/0002_Битие_02.mp3"), audio(2));
        pcloud.add(QStringLiteral("Аудио Библия/Изход/0051_Изход_01.mp3"), audio(3));

        const Run first = runQueue({QStringLiteral("bible")});
        QCOMPARE(first.messages.first(), (QVariantMap{{QStringLiteral("current"), 0}, {QStringLiteral("total"), 3}}));
        QCOMPARE(first.itemCounts(), (QList<int>{1, 2, 3}));
        QVERIFY(first.done());
        // The book's folder on the server does not appear in the stored path: files of different
        // books lie side by side in bible_audio.
        QCOMPARE(filesBelow(env.dataDir()), texts({"bible_audio/0001_Битие_01.mp3", "bible_audio/0002_Битие_02.mp3",
                                                   "bible_audio/0051_Изход_01.mp3"}));
        QCOMPARE(decrypt(env.dataDir() + QStringLiteral("/bible_audio/0051_Изход_01.mp3")), audio(3));
        // The percentage is cut, not rounded: 2 of 3 is 66.7 and shows as 66. The total is not
        // known until the list is loaded, so the first title has no numbers.
        QCOMPARE(first.titles, texts({"Зарежда списъка...", "Сваляне 1/3 (33%)", "Сваляне 2/3 (66%)",
                                      "Сваляне 3/3 (100%)", "Свалянето завърши ✓"}));

        const int before = downloadRequests(pcloud.server);
        const Run second = runQueue({QStringLiteral("bible")});
        // Files already stored are reported like fresh ones, with the same counter and names, and
        // they count as saved. Only the requests show the difference.
        QCOMPARE(downloadRequests(pcloud.server), before);
        QCOMPARE(second.itemCounts(), (QList<int>{1, 2, 3}));
        QCOMPARE(second.itemNames(), texts({"0001_Битие_01", "0002_Битие_02", "0051_Изход_01"}));
        QCOMPARE(second.messages.last(), (QVariantMap{{QStringLiteral("done"), true},
                                                      {QStringLiteral("types"), texts({"bible"})},
                                                      {QStringLiteral("saved"), 3},
                                                      {QStringLiteral("failed"), 0}}));
        // Nothing plain is left in the temporary folder.
        QCOMPARE(filesBelow(env.cacheDir()), QStringList{});
    }

    void kindsGoInFixedOrder()
    {
        TestEnv env;
        StandIn pcloud;
        pcloud.add(QStringLiteral("Инструментали/Пад.mp3"), audio(1));
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"), audio(2));
        pcloud.add(QStringLiteral("Аудио Библия/Битие/0001_Битие_01.mp3"), audio(3));
        // Asked for as bgm, bible and fetched as bible, bgm: the queue has its own order, while
        // the end message repeats the types as the caller gave them. The worship song was not
        // asked for and must not be stored.
        const Run run = runQueue({QStringLiteral("bgm"), QStringLiteral("bible")});
        QCOMPARE(run.itemNames(), texts({"0001_Битие_01", "Пад"}));
        QCOMPARE(run.messages.last().value(QStringLiteral("types")).toStringList(), texts({"bgm", "bible"}));
        QCOMPARE(filesBelow(env.dataDir()), texts({"bgm_audio/Пад.mp3", "bible_audio/0001_Битие_01.mp3"}));
    }

    void oneFailingFileOfFive()
    {
        TestEnv env;
        StandIn pcloud;
        for (int i = 1; i <= 5; ++i)
            pcloud.add(QStringLiteral("Хитове/Нови/Песен %1.mp3").arg(i), audio(i));
        // The first song in order gets no link from either call.
        pcloud.server.failNext(QStringLiteral("/getpubaudiolink"), Fault::errorResult(2009));
        // The audio link and the file link stand in for each other, so both need a fault for the
        // song to fail. Song 1 uses both up, and song 2 gets its link as usual.
        pcloud.server.failNext(QStringLiteral("/getfilelink"), Fault::errorResult(2009));
        const Run run = runQueue({QStringLiteral("worship")});
        // The counter gives the items stored so far, not the position in the list: with the first
        // of five failing it runs from 1 to 4 and does not reach the total.
        QCOMPARE(run.itemCounts(), (QList<int>{1, 2, 3, 4}));
        // The end message has no total, and a missing value reads as 0. The start and the items
        // carry 5, the failed song included.
        for (const QVariantMap &m : run.messages)
            QCOMPARE(m.value(QStringLiteral("total")).toInt(), m.contains(QStringLiteral("done")) ? 0 : 5);
        QCOMPARE(run.itemNames().first(), QStringLiteral("Песен 2"));
        QVERIFY(run.done());
        QVERIFY(logLinesStartingWith(QStringLiteral("[DL] "))
                    .contains(QStringLiteral("[DL] Пропуснат Песен 1: Неуспешно получаване на URL")));
        QCOMPARE(filesBelow(env.dataDir()).size(), 4);
    }

    // The end says how many files are on the device; a run where some
    // failed does not claim they all were.
    void endSaysHowManyWereSaved_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QStringList>("faultPaths"); // one fault each, the first files in order meet them
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("failed");
        const QString dl = fake::FakePCloudServer::filePath();
        QTest::newRow("every file stored") << 3 << QStringList{} << Fault() << t("Свалянето завърши ✓")
                                           << t("Всички файлове са запазени на устройството") << 3 << 0;
        QTest::newRow("nothing listed") << 0 << QStringList{} << Fault() << t("Свалянето завърши")
                                        << t("Няма файлове за сваляне: списъкът от pCloud е празен или не се зареди.")
                                        << 0 << 0;
        // Two faults on the download path meet files 01 and 02, which leaves 8 of 10.
        QTest::newRow("server error for two of ten")
            << 10 << QStringList{dl, dl} << Fault::httpStatus(503) << t("Свалянето завърши")
            << t("Запазени: 8 от 10 файла. Неуспешни: 2.") << 8 << 2;
        // Both link calls have to fail for the one file, yet it counts as one failure. The noun
        // follows the total: файл for 1, файла for 2, 10 and 21.
        QTest::newRow("the only file's link refused")
            << 1 << texts({"/getpubaudiolink", "/getfilelink"}) << Fault::errorResult(2009) << t("Свалянето завърши")
            << t("Запазени: 0 от 1 файл. Неуспешни: 1.") << 0 << 1;
        QTest::newRow("one of two cut short") << 2 << QStringList{dl} << Fault::cutShort() << t("Свалянето завърши")
                                              << t("Запазени: 1 от 2 файла. Неуспешни: 1.") << 1 << 1;
        QTest::newRow("one of twenty-one") << 21 << QStringList{dl} << Fault::httpStatus(500) << t("Свалянето завърши")
                                           << t("Запазени: 20 от 21 файла. Неуспешни: 1.") << 20 << 1;
    }
    void endSaysHowManyWereSaved()
    {
        QFETCH(int, files);
        QFETCH(QStringList, faultPaths);
        QFETCH(Fault, fault);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, saved);
        QFETCH(int, failed);
        TestEnv env;
        StandIn pcloud;
        // The number is padded to two digits so that the names sort as the numbers do; otherwise
        // 10 would come before 2.
        for (int i = 1; i <= files; ++i)
            pcloud.add(QStringLiteral("Инструментали/%1_Пад.mp3").arg(i, 2, 10, QLatin1Char('0')), audio(i));
        for (const QString &path : faultPaths)
            pcloud.server.failNext(path, fault);

        const Run run = runQueue({QStringLiteral("bgm")});
        QCOMPARE(run.titles.last(), title);
        QCOMPARE(run.texts.last(), text);
        // The keys the library relies on stay; the counts come beside them.
        QVERIFY(run.done());
        const QVariantMap &done = run.messages.last();
        QCOMPARE(done.value(QStringLiteral("types")).toStringList(), texts({"bgm"}));
        QCOMPARE(done.value(QStringLiteral("saved")).toInt(), saved);
        QCOMPARE(done.value(QStringLiteral("failed")).toInt(), failed);
        // Only a stored file sends an item message; a failed one leaves no file and one line in
        // the log. Messages, disk and log must agree with the counts in the end message.
        QCOMPARE(run.itemCounts().size(), saved);
        QCOMPARE(filesBelow(env.dataDir()).size(), saved);
        QCOMPARE(logLinesStartingWith(t("[DL] Пропуснат")).size(), failed);
    }

    void offlineGivesEmptyRun()
    {
        TestEnv env;
        StandIn pcloud;
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"));
        // The song exists, but the request that lists it fails. The run goes on as with an empty
        // list and sends two messages, a total of 0 and the end.
        pcloud.server.failNext(QStringLiteral("/showpublink"), Fault::httpStatus(503));
        const Run run = runQueue({QStringLiteral("worship")});
        QCOMPARE(run.messages.size(), 2);
        QCOMPARE(run.messages.first().value(QStringLiteral("total")).toInt(), 0);
        QVERIFY(run.done());
        // No promise that the song is on the device.
        QCOMPARE(run.texts.last(), t("Няма файлове за сваляне: списъкът от pCloud е празен или не се зареди."));
    }

    void cancelDuringTenthOfTwenty()
    {
        TestEnv env;
        StandIn pcloud;
        for (int i = 1; i <= 20; ++i)
            pcloud.add(QStringLiteral("Инструментали/%1_Пад.mp3").arg(i, 2, 10, QLatin1Char('0')), audio(i));
        DownloadService service;
        QList<QVariantMap> messages;
        service.addProgressListener([&messages](const QVariantMap &m) { messages.append(m); });
        int downloads = 0;
        // Cancels from inside the server's signal, while the tenth file is being asked for. The
        // counter goes up for file contents only, since && stops at other paths. With service as
        // the context, the connection ends when the service is destroyed.
        connect(&pcloud.server, &fake::FakePCloudServer::requestReceived, &service, [&](const QString &path) {
            if (path.startsWith(fake::FakePCloudServer::filePath() + QLatin1Char('/')) && ++downloads == 10)
                service.cancel(); // completes at once
        });
        QSignalSpy running(&service, &DownloadService::runningChanged);

        service.startDownload({QStringLiteral("bgm")});
        QVERIFY(QCoro::waitFor(service.isRunning()));
        // The download goes on in the event loop, which this line keeps turning until the run ends
        // or 20 seconds have passed.
        QTRY_VERIFY_WITH_TIMEOUT(!service.running(), 20000);

        // Cancelling takes effect between files: the tenth is still finished and stored whole, and
        // the eleventh is not asked for.
        QCOMPARE(downloads, 10);
        QCOMPARE(messages.size(), 11); // start and ten items, no done
        QCOMPARE(messages.last().value(QStringLiteral("current")).toInt(), 10);
        QCOMPARE(messages.last().value(QStringLiteral("name")).toString(), QStringLiteral("10_Пад"));
        QCOMPARE(filesBelow(env.dataDir()).size(), 10);
        QCOMPARE(decrypt(env.dataDir() + QStringLiteral("/bgm_audio/10_Пад.mp3")), audio(10));
        // One change when the run starts and one when it ends.
        QCOMPARE(running.size(), 2);
        QVERIFY(!QCoro::waitFor(service.isRunning()));
    }

    void listenersAndFailureOfTheWhole()
    {
        TestEnv env;
        StandIn pcloud;
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"));
        // A documents folder that cannot exist: its parent is a file.
        QVERIFY(blockDataDir(env.root()));

        DownloadService service;
        QList<QVariantMap> a;
        QList<QVariantMap> b;
        service.addProgressListener([&a](const QVariantMap &m) { a.append(m); });
        // The handle is what removal needs. b is taken off before the download starts and must
        // hear nothing, while a still gets its message.
        const int handle = service.addProgressListener([&b](const QVariantMap &m) { b.append(m); });
        service.removeProgressListener(handle);
        service.startDownload({QStringLiteral("worship")});
        QTRY_VERIFY_WITH_TIMEOUT(!service.running(), 10000);
        // The run fails before there is a start message, so the error is the only one and no done
        // follows it.
        QCOMPARE(a.size(), 1);
        QVERIFY(a.first().contains(QStringLiteral("error")));
        QVERIFY(b.isEmpty());
    }

    void serverFaultsLeaveNothingPartial_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("errorPart");
        const QString dl = fake::FakePCloudServer::filePath();
        QTest::newRow("file: HTTP 500") << dl << Fault::httpStatus(500) << t("Internal Server Error");
        QTest::newRow("file: HTTP 503") << dl << Fault::httpStatus(503) << t("Service Unavailable");
        QTest::newRow("file: stalled") << dl << Fault::stall() << t("connect time-out");
        QTest::newRow("file: body cut short") << dl << Fault::cutShort() << t("");
        QTest::newRow("file: reset mid-download") << dl << Fault::resetMidway() << t("");
        // A malformed answer and an error result end in the same message, as neither yields a URL.
        QTest::newRow("file link: malformed JSON")
            << t("/getfilelink") << Fault::malformedJson() << t("Неуспешно получаване на URL");
        QTest::newRow("file link: no servers")
            << t("/getfilelink") << Fault::errorResult(5002) << t("Неуспешно получаване на URL");
    }

    void serverFaultsLeaveNothingPartial()
    {
        QFETCH(QString, path);
        QFETCH(Fault, fault);
        QFETCH(QString, errorPart);
        TestEnv env;
        StandIn pcloud;
        const QByteArray bytes = audio(7).repeated(50);
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"), bytes);
        PCloudService service(nullptr, std::chrono::milliseconds(300));
        const PCloudLibrary lib = QCoro::waitFor(service.loadLibrary());
        // value(0) gives a default chapter when no song was listed, where at(0) would stop the
        // whole program.
        const BibleChapter song = lib.worshipSongs.value(0);
        const QString target = DownloadLayout::downloadedPath(song, DownloadLayout::kWorship);

        // The audio link fails too, so a fault of the file link takes effect.
        if (path == QLatin1String("/getfilelink"))
            pcloud.server.failNext(QStringLiteral("/getpubaudiolink"), Fault::errorResult(5002));
        pcloud.server.failNext(path, fault);
        // errorOf gives the text of the error, or an empty string on success. No fault may be
        // pending afterwards: one left over would mean that the error came from somewhere else,
        // and it would spoil the second try.
        const QString error = errorOf(service.downloadChapter(song, target));
        QCOMPARE(pcloud.server.pendingFaults(), 0);
        QVERIFY2(!error.isEmpty(), "the fault was reported as success");
        QVERIFY2(error.contains(errorPart), qPrintable(error));
        // Neither the target nor a temporary file may remain. The queue does not fetch a file that
        // is already stored, so part of one under the final name could pass for a finished
        // download.
        QCOMPARE(filesBelow(env.dataDir()), QStringList{});
        QCOMPARE(filesBelow(env.cacheDir()), QStringList{});

        // The next try stores the whole file.
        QCOMPARE(errorOf(service.downloadChapter(song, target)), QString());
        QCOMPARE(decrypt(target), bytes);
        QCOMPARE(filesBelow(env.cacheDir()), QStringList{});
    }

    void streamCopiesAreWholeOrAbsent_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("HTTP 503") << Fault::httpStatus(503);
        QTest::newRow("stalled") << Fault::stall();
        QTest::newRow("body cut short") << Fault::cutShort();
        QTest::newRow("reset mid-download") << Fault::resetMidway();
    }

    void streamCopiesAreWholeOrAbsent()
    {
        QFETCH(Fault, fault);
        TestEnv env;
        StandIn pcloud;
        const QByteArray bytes = audio(3).repeated(200);
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"), bytes);
        PCloudService service;
        const BibleChapter song = QCoro::waitFor(service.loadLibrary()).worshipSongs.value(0);
        const QString link = QCoro::waitFor(service.getStreamUrl(song.pCloudFileId()));
        const QString copy = DownloadLayout::streamCopyPath(song, false);
        // The copy is named after the pCloud id, so songs with the same title get different files.
        QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("pcld_%1.mp3").arg(song.pCloudFileId()));

        HttpClient http(std::chrono::milliseconds(300));
        // Armed only after the listing and the link have been fetched, so that it meets the
        // request for the file.
        pcloud.server.failNext(fake::FakePCloudServer::filePath(), fault);
        const QString error = errorOf(http.downloadToFile(QUrl(link), copy));
        QVERIFY2(!error.isEmpty(), "the fault was reported as success");
        QCOMPARE(filesBelow(env.cacheDir()), QStringList{});

        QCOMPARE(errorOf(http.downloadToFile(QUrl(link), copy)), QString());
        QFile f(copy);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Copies for streaming are plain: the bytes are compared without decrypting, unlike those
        // of downloadChapter.
        QCOMPARE(f.readAll(), bytes);
        QCOMPARE(filesBelow(env.cacheDir()), QStringList{QStringLiteral("tmp/") + QFileInfo(copy).fileName()});
    }

    void oneDownloadPerTargetAtATime()
    {
        TestEnv env;
        StandIn pcloud;
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"), audio(4));
        PCloudService service;
        const BibleChapter song = QCoro::waitFor(service.loadLibrary()).worshipSongs.value(0);
        const QString link = QCoro::waitFor(service.getStreamUrl(song.pCloudFileId()));
        const QString copy = DownloadLayout::streamCopyPath(song, false);

        HttpClient http(std::chrono::milliseconds(300));
        pcloud.server.failNext(fake::FakePCloudServer::filePath(), Fault::stall());
        QString firstError;
        bool firstDone = false;
        // The captures live in the lambda object and not in the coroutine, so the object must
        // outlast the coroutine it starts. As a named local it does; with a temporary lambda, they
        // would be gone when the coroutine resumes.
        auto first = [&]() -> QCoro::Task<void> {
            // Catching the error here lets a failed download still reach firstDone, so the wait
            // below ends with it and not at its 10 second limit.
            try {
                QCoro::Task<void> t = http.downloadToFile(QUrl(link), copy);
                co_await t;
            } catch (const std::exception &e) {
                firstError = QString::fromUtf8(e.what());
            }
            firstDone = true;
        };
        // A QCoro task starts running when it is called and goes on to its first wait. The .part
        // file is therefore there before the event loop has turned.
        auto running = first();
        // While the first one waits for an answer, its file is not there and
        // a second download into the same path is refused.
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(QFileInfo::exists(copy + QStringLiteral(".part")));
        // The refusal must leave the first download alone: that one still ends with its own
        // time-out below.
        QVERIFY(errorOf(http.downloadToFile(QUrl(link), copy)).startsWith(QStringLiteral("already downloading")));
        QTRY_VERIFY_WITH_TIMEOUT(firstDone, 10000);
        QVERIFY(firstError.contains(QStringLiteral("connect time-out")));
        QCOMPARE(filesBelow(env.cacheDir()), QStringList{});
    }

    void serverNamesStayInTheirFolder()
    {
        TestEnv env;
        StandIn pcloud;
        pcloud.add(QStringLiteral("Хитове/Нови/a.mp3"), audio(1));
        pcloud.add(QStringLiteral("Аудио Библия/Битие/0001_Битие_01.mp3"), audio(2));
        pcloud.server.setListingEdit([](QJsonObject &root) {
            // Rename the listed files; the stand-in still serves them by id.
            QJsonArray top = root[QStringLiteral("contents")].toArray();
            // Qt's JSON arrays and objects are values, so toArray and toObject give copies. Each
            // level is changed in its copy and put back into the one above, from the file up to
            // the root; leaving out one step would lose the change.
            for (int i = 0; i < top.size(); ++i) {
                QJsonObject folder = top[i].toObject();
                QJsonArray sub = folder[QStringLiteral("contents")].toArray();
                QJsonObject inner = sub[0].toObject();
                QJsonArray files = inner[QStringLiteral("contents")].toArray();
                QJsonObject file = files[0].toObject();
                const bool bible = folder[QStringLiteral("name")] == QStringLiteral("Аудио Библия");
                // A zero character ends a string for C functions, so a path that holds one could
                // be cut short there.
                file[QStringLiteral("name")] = bible ? QStringLiteral("..") + QChar(0) + QStringLiteral("_../_x.mp3")
                                                     : QStringLiteral("../../..\\evil.mp3");
                files[0] = file;
                inner[QStringLiteral("contents")] = files;
                if (bible)
                    inner[QStringLiteral("name")] = QStringLiteral("..");
                sub[0] = inner;
                folder[QStringLiteral("contents")] = sub;
                top[i] = folder;
            }
            root[QStringLiteral("contents")] = top;
        });
        const Run run = runQueue({QStringLiteral("bible"), QStringLiteral("worship")});
        QCOMPARE(run.itemCounts(), (QList<int>{1, 2}));
        // Slashes of both kinds and the zero character have become underscores, one for one:
        // ../../..\evil.mp3 is stored as .._.._.._evil.mp3. The dots may stay, since without a
        // separator they are part of a plain name. The folder named .. has no effect on the path.
        QCOMPARE(filesBelow(env.dataDir()), texts({"bible_audio/0..__..__x.mp3", "worship_audio/.._.._.._evil.mp3"}));
        // Counts from the root of the environment and not just its data folder, so a file written
        // elsewhere below the root would be noticed.
        QCOMPARE(filesBelow(env.root()).size(), 2);
    }
};

// No window is needed, but the event loop of the QCoreApplication made here is: the waits and the
// network replies run on it.
QTEST_GUILESS_MAIN(TestDownloadQueue)
#include "test_download_queue.moc"
