// Stream links from the stand-in pCloud: the two tries, the ".mp3.mp3" rule
// of the audio link, and what is logged.

#include "network/http_client.h"
#include "network/pcloud_service.h"
#include "stand_in.h"

#include <qcoro/qcorotask.h>

using namespace lumora;
using namespace lumora::test;
using fake::Fault;

namespace {

// Queues a fault on one or both link calls, asks the service for a stream link and checks which
// call supplied it, how it ends and what was logged. The service asks /getpubaudiolink first and
// goes on to /getfilelink when that gives no link. The listing has to run before the faults are
// queued, because it supplies the file id. These bytes are what a working link must deliver.
const QByteArray kSong = QByteArrayLiteral("ID3 the bytes of a song");

// "" = no fault, else a result code, "json", "503" or "double".
void queue(fake::FakePCloudServer &server, const QString &path, const QString &fault)
{
    // No fault queued means that the path answers normally.
    if (fault.isEmpty())
        return;
    if (fault == QLatin1String("json"))
        server.failNext(path, Fault::malformedJson());
    else if (fault == QLatin1String("503"))
        server.failNext(path, Fault::httpStatus(503));
    else if (fault == QLatin1String("double"))
        server.failNext(path, Fault::doubleMp3());
    else
        server.failNext(path, Fault::errorResult(fault.toInt()));
}

} // namespace

class TestPCloudLinks : public QObject
{
    Q_OBJECT

private slots:
    void twoTries_data()
    {
        QTest::addColumn<QString>("pubFault");
        QTest::addColumn<QString>("fileFault");
        QTest::addColumn<QString>("from"); // which call gave the link; "" = none
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QStringList>("log"); // %1 = file id, * = any text

        QTest::newRow("audio link") << t("") << t("") << t("/getpubaudiolink") << t("/Песен.mp3") << QStringList{};
        // The audio link arrives ending in .mp3.mp3 and is cut back to one extension, without a
        // log line.
        QTest::newRow("audio link with the extension twice")
            << t("double") << t("") << t("/getpubaudiolink") << t("/Песен.mp3") << QStringList{};
        QTest::newRow("audio link refused, file link works")
            << t("5002") << t("") << t("/getfilelink") << t("/Песен.mp3")
            << texts({"[pCloud] getpubaudiolink result=5002 fileId=%1"});
        // The cut applies to the audio link alone; the file link is passed on as it came.
        QTest::newRow("file link keeps the extension twice")
            << t("5002") << t("double") << t("/getfilelink") << t("/Песен.mp3.mp3")
            << texts({"[pCloud] getpubaudiolink result=5002 fileId=%1"});
        QTest::newRow("audio link unreadable, file link works")
            << t("json") << t("") << t("/getfilelink") << t("/Песен.mp3")
            << texts({"[pCloud] getpubaudiolink exception: invalid JSON reply: *"});
        // With both calls failing, each logs its own line, in the order of the tries.
        QTest::newRow("both fail") << t("2009") << t("503") << t("") << t("")
                                   << texts({"[pCloud] getpubaudiolink result=2009 fileId=%1",
                                             "[pCloud] getfilelink exception: *"});
    }

    void twoTries()
    {
        QFETCH(QString, pubFault);
        QFETCH(QString, fileFault);
        QFETCH(QString, from);
        QFETCH(QString, ending);
        QFETCH(QStringList, log);

        StandIn pcloud;
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"), kSong);
        PCloudService service;
        const PCloudLibrary lib = QCoro::waitFor(service.loadLibrary());
        QCOMPARE(lib.worshipSongs.size(), 1);
        const qint64 id = lib.worshipSongs.first().pCloudFileId();
        queue(pcloud.server, QStringLiteral("/getpubaudiolink"), pubFault);
        queue(pcloud.server, QStringLiteral("/getfilelink"), fileFault);
        // The listing has logged lines of its own, so the log is emptied to leave just those of
        // the link calls.
        capturedLog().clear();
        // Remembering the count lets mid(before) drop the listing request from the comparison
        // below.
        const int before = int(pcloud.server.requestPaths().size());

        const QString link = QCoro::waitFor(service.getStreamUrl(id));

        const QStringList asked = pcloud.server.requestPaths().mid(before);
        if (from.isEmpty()) {
            // The link must be null, which is stricter than empty.
            QVERIFY(link.isNull());
            QCOMPARE(asked, texts({"/getpubaudiolink", "/getfilelink"}));
        } else {
            // The last path asked is the one whose answer was used.
            QCOMPARE(asked.last(), from);
            // QUrl::path() returns decoded text, so the Cyrillic ending can be compared although
            // the link itself may be percent-encoded.
            QVERIFY2(QUrl(link).path().endsWith(ending), qPrintable(link));
            QVERIFY(link.startsWith(pcloud.server.apiUrl() + QStringLiteral("/dl/")));
            // A link with a single extension leads to the file.
            if (!ending.endsWith(QLatin1String(".mp3.mp3"))) {
                HttpClient http(std::chrono::seconds(5));
                QCOMPARE(QCoro::waitFor(http.getBytes(QUrl(link))), kSong);
            }
        }
        QCOMPARE(capturedLog().size(), log.size());
        for (int i = 0; i < log.size(); ++i) {
            // The file id is filled in, and then section() keeps the text before the first star.
            // "exception: *" becomes "exception: ", while a pattern without a star stays whole.
            const QString expected
                = QString(log[i]).replace(QStringLiteral("%1"), QString::number(id)).section(QStringLiteral("*"), 0, 0);
            QVERIFY2(capturedLog()[i].startsWith(expected), qPrintable(capturedLog()[i]));
            // The public-link code is a setting of the build, never logged.
            QVERIFY(!capturedLog()[i].contains(pcloud.server.code()));
        }
    }

    // An id the server does not hold is refused by both calls, and each refusal is logged with
    // that id.
    void unknownFileGivesNothing()
    {
        StandIn pcloud;
        PCloudService service;
        QVERIFY(QCoro::waitFor(service.getStreamUrl(424242)).isNull());
        QCOMPARE(capturedLog(), texts({"[pCloud] getpubaudiolink result=2009 fileId=424242",
                                       "[pCloud] getfilelink result=2009 fileId=424242"}));
    }
};

QTEST_GUILESS_MAIN(TestPCloudLinks)
#include "test_pcloud_links.moc"
