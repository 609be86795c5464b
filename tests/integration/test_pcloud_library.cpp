// Listing the library from the stand-in pCloud: classification, naming,
// sorting, the completeness report and listing failures.

#include "network/pcloud_service.h"
#include "stand_in.h"
#include "test_env.h"

#include <QJsonArray>
#include <qcoro/qcorotask.h>

using namespace lumora;
using namespace lumora::test;
using fake::Fault;

// Serves small libraries from a local server and checks the three lists that loadLibrary builds
// from them, along with the log lines it writes. A test creates a StandIn, adds files and
// sometimes a fault or an edit of the listing, and then calls listing(), which runs one new
// PCloudService to its end. The captured log is shared state, so several tests compare it as a
// whole and one extra line fails them. Registering Fault as a metatype lets the failure table
// carry it in a QTest column.
Q_DECLARE_METATYPE(lumora::fake::Fault)

namespace {

// waitFor spins the event loop until the coroutine has ended, so the local service outlives its
// task. The library is returned by value and stays usable after the service is gone.
PCloudLibrary listing(std::chrono::milliseconds timeout = PCloudService::kConnectTimeout)
{
    PCloudService service(nullptr, timeout);
    return QCoro::waitFor(service.loadLibrary());
}

// The pointer leads into lib, so the caller must keep the library alive while using it. The empty
// kind ends in nullptr, which the caller reads as "must not be listed".
const ChapterList *listFor(const PCloudLibrary &lib, const QString &kind)
{
    if (kind == QLatin1String("bible"))
        return &lib.bibleChapters;
    if (kind == QLatin1String("worship"))
        return &lib.worshipSongs;
    if (kind == QLatin1String("bgm"))
        return &lib.bgmTracks;
    return nullptr;
}

// The order of the list is kept, so a comparison checks the sorting as well as the content.
QStringList names(const ChapterList &list)
{
    QStringList out;
    for (const BibleChapter &c : list)
        out.append(c.displayName());
    return out;
}

} // namespace

// QTest runs the private slots one by one, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TestPCloudLibrary : public QObject
{
    Q_OBJECT

private slots:
    void classifiesAndNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind"); // bible, worship, bgm, or "" = not listed
        QTest::addColumn<QStringList>("fields"); // displayName, serial, folder, book, chapter
        QTest::addColumn<QString>("logLine"); // expected extra log line, "" = none

        // The extension is matched without regard to case and cut from the display name. The rest
        // splits at the underscores: 0005 is the serial, Битие the book and 05 the chapter.
        QTest::newRow("bible, upper-case extension")
            << QStringLiteral("Аудио Библия/Битие/0005_Битие_05.MP3") << QStringLiteral("bible")
            << texts({"0005_Битие_05", "0005", "Битие", "Битие", "05"}) << QString();
        // With no underscore the whole name serves as serial and chapter, and the book falls back
        // to the folder. The serial already has five characters, so it gets no padding.
        QTest::newRow("worship song without underscores")
            << QStringLiteral("Хитове/Нови/Песен.mp3") << QStringLiteral("worship")
            << texts({"Песен", "Песен", "Нови", "Нови", "Песен"}) << QString();
        // The path fits both rules and must land in the Bible list. The serial 7 is padded to
        // 0007; with only two parts, x is the book and the full name stands for the chapter.
        QTest::newRow("Bible rule before worship rule")
            << QStringLiteral("Аудио Библия/Хитове/7_x.mp3") << QStringLiteral("bible")
            << texts({"7_x", "0007", "Хитове", "x", "7_x"}) << QString();
        // The testament folder is the second level here, yet it decides the kind. The folder name
        // is the direct parent, Матей.
        QTest::newRow("testament folder at any depth")
            << QStringLiteral("Архив/Нов завет/Матей/0930_Матей_01.mp3") << QStringLiteral("bible")
            << texts({"0930_Матей_01", "0930", "Матей", "Матей", "01"}) << QString();
        // Padding works on the text and not on a number, so a becomes 000a. The top folder is also
        // the direct parent here.
        QTest::newRow("worship by lower-case top folder")
            << QStringLiteral("My Worship/a_b.mp3") << QStringLiteral("worship")
            << texts({"a_b", "000a", "My Worship", "b", "a_b"}) << QString();
        // A serial longer than four characters is kept uncut. The trailing underscore leaves an
        // empty third part, which counts as no chapter, so the full name is used.
        QTest::newRow("background track, long serial")
            << QStringLiteral("Инструментали/12345_Пад_.mp3") << QStringLiteral("bgm")
            << texts({"12345_Пад_", "12345", "Инструментали", "Пад", "12345_Пад_"}) << QString();
        // Three characters get one zero in front: Тих becomes 0Тих.
        QTest::newRow("background by bgm in top folder")
            << QStringLiteral("BGM pads/Тих.mp3") << QStringLiteral("bgm")
            << texts({"Тих", "0Тих", "BGM pads", "BGM pads", "Тих"}) << QString();
        // A file that is not an MP3 is left out without a log line, unlike the MP3 files in
        // unknown places below.
        QTest::newRow("not an MP3") << QStringLiteral("Хитове/Нови/song.wav") << QString() << QStringList{}
                                    << QString();
        // The path in the log line names the folders from the top down and leaves out the file
        // itself.
        QTest::newRow("unknown folder")
            << QStringLiteral("Други/Подфолдер/x.mp3") << QString() << QStringList{}
            << QStringLiteral("[pCloud] НЕИЗВЕСТНА папка: topFolder=\"Други\" path=[Други, Подфолдер] name=x.mp3");
        QTest::newRow("file in the root")
            << QStringLiteral("root.mp3") << QString() << QStringList{}
            << QStringLiteral("[pCloud] НЕИЗВЕСТНА папка: topFolder=\"\" path=[] name=root.mp3");
    }

    void classifiesAndNames()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QStringList, fields);
        QFETCH(QString, logLine);

        StandIn pcloud;
        pcloud.add(file);
        const PCloudLibrary lib = listing();
        const qint64 id = pcloud.server.fileIdOf(file);
        QVERIFY(id > 0);

        const ChapterList *list = listFor(lib, kind);
        // The sum runs over all three lists: 1 for a listed file, 0 otherwise. A file that landed
        // in two lists gives 2 and fails.
        QCOMPARE(lib.bibleChapters.size() + lib.worshipSongs.size() + lib.bgmTracks.size(), list ? 1 : 0);
        if (list) {
            const BibleChapter &c = list->first();
            // The order here must match the order of the fields column; the serial at index 1 is
            // used again for the id below.
            QCOMPARE((QStringList{c.displayName(), c.serialNumber(), c.folderName(), c.bookNameFormatted(),
                                  c.chapterNumberFormatted()}),
                     fields);
            QCOMPARE(c.pCloudFileId(), id);
            // The item id joins the file id and the padded serial, so file 12 with serial 0007
            // would be 12_0007.
            QCOMPARE(c.id(), QString::number(id) + QLatin1Char('_') + fields[1]);
            QVERIFY(!c.isLocal());
        }
        // Just these two kinds of line are compared. The closing count and the completeness report
        // are left out, because a library of one file says nothing useful there.
        const QStringList extra = logLinesStartingWith(QStringLiteral("[pCloud] НЕИЗВЕСТНА"))
                                  + logLinesStartingWith(QStringLiteral("[pCloud] Пропуснат"));
        QCOMPARE(extra, logLine.isEmpty() ? QStringList{} : QStringList{logLine});
    }

    void badEntriesCostOnlyThemselves()
    {
        StandIn pcloud;
        pcloud.add(QStringLiteral("Хитове/a.mp3"));
        pcloud.add(QStringLiteral("Хитове/b.mp3"));
        pcloud.add(QStringLiteral("Хитове/c.mp3"));
        pcloud.server.setListingEdit([](QJsonObject &root) {
            // Qt's JSON getters return copies, so every level that is changed must be written back
            // to its parent: song, songs, folder, top, root. Leaving out one step would send the
            // listing unedited.
            QJsonArray top = root[QStringLiteral("contents")].toArray();
            QJsonObject hits = top[0].toObject();
            QJsonArray songs = hits[QStringLiteral("contents")].toArray();
            for (int i = 0; i < songs.size(); ++i) {
                QJsonObject s = songs[i].toObject();
                if (s[QStringLiteral("name")] == QLatin1String("a.mp3"))
                    s.remove(QStringLiteral("fileid")); // skipped silently
                if (s[QStringLiteral("name")] == QLatin1String("b.mp3"))
                    s[QStringLiteral("fileid")] = QStringLiteral("123"); // a bad entry
                songs[i] = s;
            }
            songs.append(42); // not an object
            songs.append(QJsonObject{{QStringLiteral("isfolder"), 1}}); // unnamed folder
            hits[QStringLiteral("contents")] = songs;
            top[0] = hits;
            root[QStringLiteral("contents")] = top;
        });
        const PCloudLibrary lib = listing();
        QCOMPARE(names(lib.worshipSongs), texts({"c"}));
        // The two lines follow the order of the entries. The song without a fileid and the unnamed
        // folder are dropped without a line, and the name in brackets is the folder that holds the
        // bad entry.
        QCOMPARE(logLinesStartingWith(QStringLiteral("[pCloud] Пропуснат")),
                 (QStringList{QStringLiteral("[pCloud] Пропуснат запис в [Хитове]: fileid is not a number"),
                              QStringLiteral("[pCloud] Пропуснат запис в [Хитове]: the entry is not an object")}));
    }

    void sortsByCodeUnits()
    {
        StandIn pcloud;
        // The files are added out of order, so the sorted result cannot come from the order of
        // adding.
        for (const char *n : {"0100_Б_01", "0010_А_01", "0002_В_02"})
            pcloud.add(QStringLiteral("Аудио Библия/Б/%1.mp3").arg(QString::fromUtf8(n)));
        for (const char *n : {"b", "Б", "B", "a"})
            pcloud.add(QStringLiteral("Хитове/Х/%1.mp3").arg(QString::fromUtf8(n)));
        const PCloudLibrary lib = listing();
        QCOMPARE(names(lib.bibleChapters), (texts({"0002_В_02", "0010_А_01", "0100_Б_01"})));
        // Code units decide, not the alphabet of a locale: B is 0x42, a is 0x61, b is 0x62 and Б
        // is 0x411.
        QCOMPARE(names(lib.worshipSongs), (texts({"B", "a", "b", "Б"})));
    }

    void completeBibleGivesOneLine()
    {
        StandIn pcloud;
        pcloud.addBible();
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"));
        const PCloudLibrary lib = listing();
        QCOMPARE(lib.bibleChapters.size(), 1189);
        QCOMPARE(lib.bibleChapters.first().displayName(), QStringLiteral("0001_Битие_01"));
        QCOMPARE(lib.bibleChapters.last().displayName(), QStringLiteral("1189_Откровение_22"));
        // The whole log is compared, so a warning about a complete Bible would fail here.
        QCOMPARE(capturedLog(),
                 QStringList{QStringLiteral("[pCloud] Зареждане завърши: Bible=1189, Worship=1, BGM=0")});
    }

    void missingChapterIsReported()
    {
        StandIn pcloud;
        pcloud.addBible({1018}); // Йоан 21 is the last chapter of John (serial 998 + 21 - 1)
        const PCloudLibrary lib = listing();
        QCOMPARE(lib.bibleChapters.size(), 1188);
        // The total falls short by 1189 - 1188 = 1, and John is named with 20 of 21. Complete
        // books get no line of their own.
        QCOMPARE(capturedLog(),
                 (QStringList{QStringLiteral("[pCloud] Зареждане завърши: Bible=1188, Worship=0, BGM=0"),
                              QStringLiteral("[pCloud] ВНИМАНИЕ: намерени 1188/1189 Библейски файла — липсват 1"),
                              QStringLiteral("[pCloud] Йоан: намерени 20 / очаквани 21")}));
    }

    void listingFailuresGiveEmptyLists_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("errorPart");
        // The second column is matched as a part of the log line, so a row can name just the piece
        // that is characteristic of its failure.
        QTest::newRow("invalid code") << Fault::errorResult(7001) << QStringLiteral("result=7001 Invalid link 'code'.");
        QTest::newRow("no servers") << Fault::errorResult(5002) << QStringLiteral("result=5002");
        QTest::newRow("malformed JSON") << Fault::malformedJson() << QStringLiteral("invalid JSON");
        QTest::newRow("HTTP 503") << Fault::httpStatus(503) << QStringLiteral("Service Unavailable");
        QTest::newRow("stalled connection") << Fault::stall() << QStringLiteral("connect time-out");
    }

    void listingFailuresGiveEmptyLists()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, errorPart);
        StandIn pcloud;
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"));
        pcloud.server.failNext(QStringLiteral("/showpublink"), fault);
        // The short limit makes the stalled row end after about 300 ms instead of the default
        // connect limit.
        const PCloudLibrary lib = listing(std::chrono::milliseconds(300));
        QVERIFY(lib.bibleChapters.isEmpty() && lib.worshipSongs.isEmpty() && lib.bgmTracks.isEmpty());
        // A failed listing logs its error alone, with no closing count.
        QCOMPARE(capturedLog().size(), 1);
        QVERIFY2(capturedLog().first().startsWith(QStringLiteral("[pCloud] loadLibrary грешка: ")),
                 qPrintable(capturedLog().first()));
        QVERIFY2(capturedLog().first().contains(errorPart), qPrintable(capturedLog().first()));
        // The stand-in is fine again for the next listing.
        QCOMPARE(listing().worshipSongs.size(), 1);
    }

    void wrongCodeIsRejectedByTheStandIn()
    {
        StandIn pcloud;
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"));
        // Set after the StandIn exists and before listing() makes its service, so that the request
        // goes out with this code.
        qputenv("LUMORA_PCLOUD_CODE", "WrongCode0000000000000000000000000000");
        QVERIFY(listing().worshipSongs.isEmpty());
        QVERIFY(capturedLog().first().contains(QStringLiteral("Invalid link 'code'.")));
    }

    void requestsCarryNoReferer()
    {
        StandIn pcloud;
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"));
        const PCloudLibrary lib = listing();
        PCloudService service;
        // This adds a link request to the listing, so the header check covers both kinds of call.
        QVERIFY(!QCoro::waitFor(service.getStreamUrl(lib.worshipSongs.first().pCloudFileId())).isEmpty());
        // Finding "host" proves that header names were recorded, and in lower case. Without it the
        // next check would also pass on an empty record.
        QVERIFY(pcloud.server.headerNamesSeen().contains("host"));
        QVERIFY(!pcloud.server.headerNamesSeen().contains("referer"));
    }
};

// The guiless main creates a QCoreApplication, which supplies the event loop and needs no display.
// The moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPCloudLibrary)
#include "test_pcloud_library.moc"
