/*
 * Drives the library page through ScreenHost: the tests click and swipe items by object name, then
 * compare what the page shows with the controller and the app state behind it. The data comes from
 * lists in a ScreenSetup, from progress maps handed straight to LibraryController::onDownloadData,
 * or from a fake pCloud server over a folder of short tones. A server has to listen before its
 * address goes into the setup, and a fault has to be set before the click that starts the
 * download. What changes through the event loop is awaited with QTRY macros, while a plain
 * QCOMPARE or QVERIFY demands that the state is right already.
 */
#include "screen_host.h"

#include "chapter_list_model.h"

#include "audio/bgm_player.h"
#include "download/download_service.h"
#include "fake_pcloud_server.h"
#include "features/library/library_controller.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

using namespace lumora;
using test::ScreenHost;
using test::ScreenSetup;

namespace {

// The groups of a list view that are open now, by folder name.
QStringList openGroups(LibraryGroupModel *model)
{
    // The names come in the model's row order, so comparing the whole list checks the order of the
    // groups as well as which are open.
    QStringList open;
    for (int i = 0; i < model->rowCount(); ++i) {
        const QVariantMap g = model->groupAt(i);
        if (g.value(QStringLiteral("expanded")).toBool())
            open << g.value(QStringLiteral("folderName")).toString();
    }
    return open;
}

// False also when the tile or its dot doesn't exist, for example in a closed group. A test that
// relies on "no dot" should first wait until the tile is shown.
bool tileHasDot(const ScreenHost &host, int index)
{
    QQuickItem *tile = host.find(QStringLiteral("bibleTile_%1").arg(index));
    if (!tile)
        return false;
    auto *dot = ScreenHost::findUnder(tile, QStringLiteral("downloadedDot"));
    return dot && dot->isVisible();
}

// Gives the texts of all notices posted since the spy was made, in order. Comparing the whole list
// therefore also proves that no further notice came.
QStringList noticeTexts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).value<Notice>().text;
    return out;
}

// A pCloud folder as the stand-in serves it: three chapters of Битие, two
// of Изход, one song and two background tracks.
QString makeLibrary(const QString &root)
{
    // The names are padded with zeros to four and two digits: i = 1 gives "0001_Битие_01.mp3".
    // Other code here looks files up by exactly these paths, so a change of the pattern has to be
    // made there too.
    const QString bible = root + QStringLiteral("/Аудио Библия/");
    for (int i = 1; i <= 3; ++i)
        test::copyFixture(QStringLiteral("tone_1s.mp3"), bible
                                                             + QStringLiteral("Битие/%1_Битие_%2.mp3")
                                                                   .arg(i, 4, 10, QLatin1Char('0'))
                                                                   .arg(i, 2, 10, QLatin1Char('0')));
    // The leading number runs on across books while the chapter number starts again: the first
    // file is "0051_Изход_01.mp3".
    for (int i = 1; i <= 2; ++i)
        test::copyFixture(QStringLiteral("tone_1s.mp3"), bible
                                                             + QStringLiteral("Изход/%1_Изход_%2.mp3")
                                                                   .arg(50 + i, 4, 10, QLatin1Char('0'))
                                                                   .arg(i, 2, 10, QLatin1Char('0')));
    test::copyFixture(QStringLiteral("tone_1s.mp3"), root + QStringLiteral("/Хитове/Нови/Песен.mp3"));
    test::copyFixture(QStringLiteral("tone_1s.mp3"), root + QStringLiteral("/Инструментали/Пад 1.mp3"));
    test::copyFixture(QStringLiteral("tone_1s.mp3"), root + QStringLiteral("/Инструментали/Пад 2.mp3"));
    return root;
}

// The link path of one chapter's file, for a fault that hits only the
// download queue's request for it (the player streams other chapters).
QString fileLink(fake::FakePCloudServer &server, const QString &relativePath)
{
    // The path is relative to the served root and must match a file of makeLibrary exactly, since
    // the link is built from that file's id.
    return fake::FakePCloudServer::filePath() + QLatin1Char('/') + QString::number(server.fileIdOf(relativePath));
}

// The library page over the stand-in serving makeLibrary's folder.
struct StandInLibrary
{
    // Members are destroyed in reverse order: first the page, then the server it talks to, then
    // the folder that server reads. Keep this order when adding members.
    test::TestEnv libraryDir;
    std::unique_ptr<fake::FakePCloudServer> server;
    std::unique_ptr<ScreenHost> host;

    // Returns false with host still null when the server can't listen, so callers must check the
    // result before they touch host.
    bool open()
    {
        server = std::make_unique<fake::FakePCloudServer>(makeLibrary(libraryDir.root() + QStringLiteral("/lib")));
        if (!server->listen())
            return false;
        // The address is asked for only now that the server listens, and the host gets it at
        // construction.
        ScreenSetup setup;
        setup.api = server->apiUrl();
        setup.code = server->code();
        host = std::make_unique<ScreenHost>(setup);
        return host->show(QStringLiteral("LibraryScreen"));
    }

    // The second chapter's file never arrives, so a download of them all
    // stays running on it. Gives the stalled link.
    QString stallSecondChapter()
    {
        const QString link = fileLink(*server, QStringLiteral("Аудио Библия/Битие/0002_Битие_02.mp3"));
        // Has to be set before the download starts, or the request may already have been answered.
        // One call covers one request: the pending faults drop to 0 once the file has been asked
        // for.
        server->failNext(link, fake::Fault::stall());
        return link;
    }
};

} // namespace

// The library page over the real window state: groups, search, downloads
// against the stand-in, hiding songs and the local background folder.
class TestLibraryScreen : public QObject
{
    Q_OBJECT

private slots:

    void searchOpensMatchingGroupsAndClearingRestores()
    {
        // The shipped list: all 1189 chapters, in Bulgarian book names.
        ScreenHost host;
        QVERIFY(host.started);
        QVERIFY(host.show(QStringLiteral("LibraryScreen")));
        auto *lib = host.controller<LibraryController>();
        QVERIFY(lib);
        LibraryGroupModel *groups = lib->bibleGroups();
        // One group per book of the Bible.
        QCOMPARE(groups->rowCount(), 66);
        QCOMPARE(host.text(QStringLiteral("bibleCount")), QStringLiteral("1189 глави"));

        // The first chapter is current after the start, so its book is open;
        // the user opens one more.
        QTRY_COMPARE(openGroups(groups), QStringList{QStringLiteral("Битие")});
        QVERIFY(host.click(QStringLiteral("bibleGroup_Изход")));
        QTRY_COMPARE(openGroups(groups), (QStringList{QStringLiteral("Битие"), QStringLiteral("Изход")}));

        // Set on the view state and not typed into the field, so the model has already changed
        // when the call returns and the checks below need no waiting.
        host.state->view()->setSearchQuery(QStringLiteral("бит"));
        // Every group with a match is open and shows only its matches.
        QVERIFY(groups->rowCount() >= 1);
        // As many open groups as rows means that no listed group is closed.
        QCOMPARE(groups->rowCount(), openGroups(groups).size());
        QVERIFY(!openGroups(groups).contains(QStringLiteral("Изход")));
        const int row = groups->rowOfFolder(QStringLiteral("Битие"));
        QVERIFY(row >= 0);
        // All 50 chapters match, as the query is part of the book's name. Tile numbers start at 0,
        // so the last of them is tile 49.
        QCOMPARE(groups->groupAt(row).value(QStringLiteral("count")).toInt(), 50);
        QTRY_VERIFY(host.shows(QStringLiteral("bibleTile_49")));

        // Upper case in the query matches as well.
        host.state->view()->setSearchQuery(QStringLiteral("БИТ"));
        QCOMPARE(groups->rowOfFolder(QStringLiteral("Битие")), row);

        // Изход was not even listed during the search, yet it is open again afterwards. The groups
        // opened by a search must not overwrite the set the user had open.
        host.state->view()->setSearchQuery(QString());
        QCOMPARE(groups->rowCount(), 66);
        QCOMPARE(openGroups(groups), (QStringList{QStringLiteral("Битие"), QStringLiteral("Изход")}));
    }

    void chapterChosenElsewhereOpensItsGroup()
    {
        ScreenSetup setup;
        // Indexes run through both books: Битие takes 0 to 2 and Изход 3 to 9, so index 7 is the
        // fifth chapter of Изход (7 - 3 + 1).
        setup.bible = test::book(QStringLiteral("Битие"), 3, 0) + test::book(QStringLiteral("Изход"), 7, 50);
        ScreenHost host(setup);
        QVERIFY(host.show(QStringLiteral("LibraryScreen")));
        auto *lib = host.controller<LibraryController>();
        QTRY_COMPARE(openGroups(lib->bibleGroups()), QStringList{QStringLiteral("Битие")});
        // The tile can't be found while its group is closed. Finding it later therefore shows that
        // the group really opened.
        QVERIFY(!host.find(QStringLiteral("bibleTile_7")));

        // Chapter 5 of Изход from the player's side.
        host.state->playback()->select(7, Source::Bible);
        QTRY_COMPARE(host.state->playback()->currentIndex(), 7);
        QTRY_COMPARE(openGroups(lib->bibleGroups()), (QStringList{QStringLiteral("Битие"), QStringLiteral("Изход")}));
        const int row = lib->bibleGroups()->rowOfFolder(QStringLiteral("Изход"));
        QVERIFY(lib->bibleGroups()->groupAt(row).value(QStringLiteral("active")).toBool());
        QTRY_VERIFY(host.shows(QStringLiteral("bibleTile_7")));
        QCOMPARE(host.find(QStringLiteral("bibleTile_7"))->property("current").toBool(), true);

        // Closing it by hand keeps it closed while the item stays the same.
        QVERIFY(host.click(QStringLiteral("bibleGroup_Изход")));
        QTRY_VERIFY(!lib->isExpanded(QStringLiteral("Изход")));
        // Sent by hand to make the page look at its lists again. Only a change of the current item
        // may open a group, so a refresh must leave the one the user closed alone.
        emit host.state->library()->listsChanged();
        QVERIFY(!lib->isExpanded(QStringLiteral("Изход")));
    }

    void tappingATilePlaysThatChapter()
    {
        ScreenSetup setup;
        // Five second tones leave time to read the index before the tapped chapter can end.
        setup.bible = test::book(QStringLiteral("Битие"), 4, 0, QStringLiteral("tone_5s.mp3"));
        ScreenHost host(setup);
        QVERIFY(host.show(QStringLiteral("LibraryScreen")));
        QTRY_VERIFY(host.shows(QStringLiteral("bibleTile_2")));
        QVERIFY(host.click(QStringLiteral("bibleTile_2")));
        QTRY_COMPARE(host.state->playback()->currentIndex(), 2);
        QCOMPARE(host.state->playback()->source(), PlaybackSource::bible);
    }

    void progressWithoutTotalIsIndeterminate()
    {
        ScreenHost host;
        QVERIFY(host.show(QStringLiteral("LibraryScreen")));
        auto *lib = host.controller<LibraryController>();
        QVERIFY(!host.shows(QStringLiteral("downloadStrip")));

        // The map goes straight to the controller and no download runs, so the strip depends on
        // these messages alone. Without a total there is no percentage to show.
        lib->onDownloadData({{QStringLiteral("current"), 3}, {QStringLiteral("name"), QStringLiteral("Битие 03")}});
        QTRY_VERIFY(host.shows(QStringLiteral("downloadStrip")));
        QCOMPARE(host.text(QStringLiteral("downloadProgressText")), QStringLiteral("Подготовка за сваляне..."));
        QVERIFY(host.find(QStringLiteral("downloadProgressBar"))->property("indeterminate").toBool());
        QCOMPARE(host.text(QStringLiteral("downloadFileName")), QStringLiteral("Битие 03"));

        // Numbers may come as doubles; the percent is rounded down.
        lib->onDownloadData({{QStringLiteral("current"), 2.0}, {QStringLiteral("total"), 3.0}});
        // 2 / 3 is 66.67%, which would read 67% if it were rounded to the nearest number.
        QCOMPARE(host.text(QStringLiteral("downloadProgressText")), QStringLiteral("Сваляне 2 / 3  (66%)"));
        QVERIFY(!host.find(QStringLiteral("downloadProgressBar"))->property("indeterminate").toBool());
        // The second message has no name and the file name disappears: a message replaces the one
        // before it and is not merged into it.
        QVERIFY(!host.shows(QStringLiteral("downloadFileName")));

        // Stop has to take the strip away by itself, since there is no running download here that
        // could report its end.
        QVERIFY(host.click(QStringLiteral("downloadStop")));
        QTRY_VERIFY(!host.shows(QStringLiteral("downloadStrip")));
    }

    void errorStaysUntilTheNextDownload()
    {
        ScreenHost host;
        QVERIFY(host.show(QStringLiteral("LibraryScreen")));
        auto *lib = host.controller<LibraryController>();
        lib->onDownloadData({{QStringLiteral("current"), 0}, {QStringLiteral("total"), 4}});
        lib->onDownloadData({{QStringLiteral("error"), QStringLiteral("Няма място на диска")}});
        // An error ends the download for the page: the strip goes and the error text takes over.
        QTRY_VERIFY(!host.shows(QStringLiteral("downloadStrip")));
        QVERIFY(host.shows(QStringLiteral("downloadError")));
        QCOMPARE(host.text(QStringLiteral("downloadError")), QStringLiteral("Грешка: Няма място на диска"));
        // A later progress message does not clear it ...
        lib->onDownloadData({{QStringLiteral("current"), 1}, {QStringLiteral("total"), 4}});
        QVERIFY(host.shows(QStringLiteral("downloadError")));
        // The progress message above counts as a running download again. This second error ends
        // it, as the first one did, before the button is clicked.
        lib->onDownloadData({{QStringLiteral("error"), QStringLiteral("Няма място на диска")}});

        // ... a new download does (nothing answers for pCloud: it ends at once).
        QVERIFY(host.click(QStringLiteral("downloadAllBible")));
        QTRY_VERIFY(!host.shows(QStringLiteral("downloadError")));
        QCOMPARE(lib->dlError(), QString());
    }

    // The end of a download tells how it went: a check only when nothing
    // failed, else how many of the files did not make it.
    void endNoticeSaysWhatFailed_data()
    {
        // Each row is the last message of a download and the one notice it must lead to. The keys
        // are named once below, so all rows spell them alike.
        QTest::addColumn<QVariantMap>("done");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("kind");
        const QString d = QStringLiteral("done");
        const QString types = QStringLiteral("types");
        const QString saved = QStringLiteral("saved");
        const QString failed = QStringLiteral("failed");
        const QStringList bible{QStringLiteral("bible")};
        QTest::newRow("every file saved")
            << QVariantMap{{d, true}, {types, bible}, {saved, 5}, {failed, 0}}
            << QStringLiteral("Свалянето завърши: Библия") << QStringLiteral("check_circle") << int(NoticeKind::Info);
        // Missing counts are not the same as zero counts: without them the end counts as a
        // success, while saved 0 and failed 0 in the next row are an error.
        QTest::newRow("a runner without counts")
            << QVariantMap{{d, true}, {types, bible}} << QStringLiteral("Свалянето завърши: Библия")
            << QStringLiteral("check_circle") << int(NoticeKind::Info);
        QTest::newRow("nothing listed") << QVariantMap{{d, true}, {types, bible}, {saved, 0}, {failed, 0}}
                                        << QStringLiteral(
                                               "Няма файлове за сваляне: списъкът от pCloud е празен или не се зареди")
                                        << QStringLiteral("error_outline") << int(NoticeKind::Error);
        // The total is not part of the message, it is saved plus failed: 4 + 1 = 5.
        QTest::newRow("one of five failed") << QVariantMap{{d, true}, {types, bible}, {saved, 4}, {failed, 1}}
                                            << QStringLiteral("Свалянето завърши: Библия. Неуспешни: 1 от 5 файла")
                                            << QStringLiteral("error_outline") << int(NoticeKind::Error);
        // Covers three things at once: counts that arrive as doubles, the singular "файл" for a
        // total of one, and the order of the types, which is fixed in the text (worship before
        // background music) although the message lists them the other way round.
        QTest::newRow("the only file failed, counts as doubles")
            << QVariantMap{{d, true},
                           {types, QStringList{QStringLiteral("bgm"), QStringLiteral("worship")}},
                           {saved, 0.0},
                           {failed, 1.0}}
            << QStringLiteral("Свалянето завърши: Хваление, Инструментали. Неуспешни: 1 от 1 файл")
            << QStringLiteral("error_outline") << int(NoticeKind::Error);
    }
    void endNoticeSaysWhatFailed()
    {
        QFETCH(QVariantMap, done);
        QFETCH(QString, text);
        QFETCH(QString, icon);
        QFETCH(int, kind);
        ScreenHost host;
        QVERIFY(host.show(QStringLiteral("LibraryScreen")));
        auto *lib = host.controller<LibraryController>();
        // Made after the page is shown, so notices from the start don't count.
        QSignalSpy notices(host.state->notices(), &Notices::posted);
        // Brings the strip up first. Otherwise the check that the final message takes it away
        // would pass without proving anything.
        lib->onDownloadData({{QStringLiteral("current"), 0}, {QStringLiteral("total"), 5}});
        QTRY_VERIFY(host.shows(QStringLiteral("downloadStrip")));
        lib->onDownloadData(done);
        QTRY_VERIFY(!host.shows(QStringLiteral("downloadStrip")));
        QCOMPARE(noticeTexts(notices), QStringList{text});
        const Notice notice = notices.first().at(0).value<Notice>();
        QCOMPARE(notice.icon, icon);
        // The test table carries the kind as a plain int, so the enum is converted before the
        // comparison.
        QCOMPARE(int(notice.kind), kind);
        QCOMPARE(notice.durationMs, 6000);
    }

    void secondDownloadIsRefusedWhileOneRuns()
    {
        StandInLibrary lib;
        QVERIFY(lib.open());
        auto &server = lib.server;
        auto &host = lib.host;
        QSignalSpy notices(host->state->notices(), &Notices::posted);
        // A link that ends in "/-1" would mean that the path gave no real file id. The test stops
        // here and doesn't wait for a fault that no request would meet.
        QVERIFY(!lib.stallSecondChapter().endsWith(QStringLiteral("/-1")));

        QVERIFY(host->click(QStringLiteral("downloadAllBible")));
        // Three waits in a row pin down the state: the queue runs, the request for the second file
        // has met its fault, and the page shows the first file as done (1 of 5 is 20%). From here
        // on nothing moves until the test acts.
        QTRY_VERIFY(host->services->downloads().running());
        QTRY_COMPARE(server->pendingFaults(), 0);
        QTRY_COMPARE(host->text(QStringLiteral("downloadProgressText")), QStringLiteral("Сваляне 1 / 5  (20%)"));
        // Each download begins by listing the public folder, so this count tells whether a second
        // one was started.
        const auto listings = server->requestPaths().count(QStringLiteral("/showpublink"));

        QVERIFY(host->click(QStringLiteral("downloadAllBible")));
        QCOMPARE(noticeTexts(notices), QStringList{QStringLiteral("Свалянето вече е в ход")});
        QCOMPARE(notices.first().at(0).value<Notice>().durationMs, 4000);
        // Gives a wrongly started second download time to send its listing request. Without the
        // wait the count could be compared too early and pass by luck.
        QTest::qWait(100);
        QCOMPARE(server->requestPaths().count(QStringLiteral("/showpublink")), listings);
        QVERIFY(host->shows(QStringLiteral("downloadStrip")));

        // A page built while it runs shows the strip at once.
        host->engine.reset();
        // Only the QML engine and its page were dropped. The app state and the download service
        // live on in the host, and the new page has to learn from them that a download runs.
        QVERIFY(host->show(QStringLiteral("LibraryScreen")));
        QVERIFY(host->shows(QStringLiteral("downloadStrip")));
        // The new page has not received a progress message, and the stalled queue sends none, so
        // it shows the text without numbers.
        QCOMPARE(host->text(QStringLiteral("downloadProgressText")), QStringLiteral("Подготовка за сваляне..."));

        // Stop: it takes effect once the stalled file gives up (here, when
        // the stand-in goes away); nothing after it is fetched.
        QVERIFY(host->click(QStringLiteral("downloadStop")));
        // The strip goes at once although the service is still busy with the stalled file, so
        // running() has to be awaited separately below.
        QTRY_VERIFY(!host->shows(QStringLiteral("downloadStrip")));
        // Taking the server down breaks the stalled connection. This resets the member of lib
        // through the reference, so the server can't be used after this line.
        server.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!host->services->downloads().running(), 20000);
        // The one file is the first chapter. The broken second one leaves nothing behind and the
        // other three were not fetched.
        QCOMPARE(QDir(host->env.dataDir() + QStringLiteral("/bible_audio")).entryList(QDir::Files).size(), 1);
    }

    void pauseAndStopFromOutsideThePageShowOnItsStrip()
    {
        StandInLibrary lib;
        QVERIFY(lib.open());
        auto &server = lib.server;
        auto &host = lib.host;
        // The download halts at 1 of 5, so the texts below can be compared with fixed numbers.
        lib.stallSecondChapter();
        QVERIFY(host->click(QStringLiteral("downloadAllBible")));
        QTRY_COMPARE(host->text(QStringLiteral("downloadProgressText")), QStringLiteral("Сваляне 1 / 5  (20%)"));

        // As the notification's buttons do: pause, then stop.
        DownloadService &downloads = host->services->downloads();
        // Set on the service and not through the page, so the page has to follow the service's own
        // state. The numbers stay and only the prefix is added.
        downloads.setPaused(true);
        QTRY_COMPARE(host->text(QStringLiteral("downloadProgressText")),
                     QStringLiteral("На пауза · Сваляне 1 / 5  (20%)"));
        // Cancelled while still paused: the queue has to end without being resumed first.
        downloads.cancel();
        server.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!downloads.running(), 20000);
        QTRY_VERIFY(!host->shows(QStringLiteral("downloadStrip")));
    }

    void downloadOverTheStandInMarksWhatIsOnDisk()
    {
        // Declared before the server and the host, so it is destroyed after them and the served
        // files exist as long as something may read them.
        test::TestEnv libraryDir;
        fake::FakePCloudServer server(makeLibrary(libraryDir.root() + QStringLiteral("/lib")));
        QVERIFY(server.listen());
        ScreenSetup setup;
        setup.api = server.apiUrl();
        setup.code = server.code();
        ScreenHost host(setup);
        QVERIFY(host.show(QStringLiteral("LibraryScreen")));
        // Three chapters of Битие and two of Изход, which shows that the list came from the server
        // and not from the shipped one.
        QTRY_COMPARE(host.state->library()->bible().size(), 5);
        auto *lib = host.controller<LibraryController>();
        QSignalSpy notices(host.state->notices(), &Notices::posted);
        QTRY_VERIFY(host.shows(QStringLiteral("bibleTile_1")));
        // The tile is known to be shown by now, so false really means that it has no dot.
        QVERIFY(!tileHasDot(host, 1));

        // The second chapter's file fails; the queue goes on without it.
        server.failNext(fileLink(server, QStringLiteral("Аудио Библия/Битие/0002_Битие_02.mp3")),
                        fake::Fault::httpStatus(503));
        // The fault above is already set. It hits only this run, which is what lets the second run
        // below succeed.
        QVERIFY(host.click(QStringLiteral("downloadAllBible")));
        QTRY_VERIFY(host.shows(QStringLiteral("downloadStrip")));
        // A failed file must not end the queue: the final notice still counts all five. The wait
        // is longer than the usual five seconds because real files are transferred.
        QTRY_VERIFY_WITH_TIMEOUT(
            noticeTexts(notices).contains(QStringLiteral("Свалянето завърши: Библия. Неуспешни: 1 от 5 файла")), 20000);
        QTRY_VERIFY(!host.shows(QStringLiteral("downloadStrip")));
        QTRY_COMPARE(lib->downloadedBible().size(), 4);

        const QDir dir(host.env.dataDir() + QStringLiteral("/bible_audio"));
        QCOMPARE(dir.entryList(QDir::Files).size(), 4);
        int dots = 0;
        for (int i = 0; i < 3; ++i)
            dots += tileHasDot(host, i) ? 1 : 0;
        // Chapter 1 is current (gold, no dot); of the other two one failed.
        QCOMPARE(dots, 1);
        QVERIFY(host.shows(QStringLiteral("downloadAllBible")));
        QVERIFY(!lib->allBibleDownloaded());
        // Measured while the button is still in the header, for the comparison once the mark has
        // taken its place.
        const qreal listTop = host.find(QStringLiteral("bibleGroups"))->y();

        // Once every file is there the header says so.
        QVERIFY(host.click(QStringLiteral("downloadAllBible")));
        // The fault was used up by the first run, so the missing file arrives this time and the
        // set is complete.
        QTRY_VERIFY_WITH_TIMEOUT(lib->allBibleDownloaded(), 20000);
        QTRY_VERIFY(host.shows(QStringLiteral("downloadedMark")));
        QVERIFY(!host.shows(QStringLiteral("downloadAllBible")));
        // The header keeps its height: the list below does not move.
        QCOMPARE(host.find(QStringLiteral("bibleGroups"))->y(), listTop);
    }

    // At the window's first width every control of a tab's header is whole
    // and within the window: a row wider than the window pushes its last
    // controls (and the whole tab with it) past the right edge.
    void tabHeadersFitTheWindow_data()
    {
        // Tab numbers are 0 for the Bible, 1 for background music and 2 for worship. The controls
        // are object names and all of them must be visible when their tab has content.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("controls");
        QTest::newRow("Bible") << 0 << QStringList{QStringLiteral("bibleCount"), QStringLiteral("downloadAllBible")};
        QTest::newRow("background music")
            << 1
            << QStringList{QStringLiteral("bgmSwitch"), QStringLiteral("bgmVolumeText"), QStringLiteral("bgmTitle"),
                           QStringLiteral("bgmFolderLabel"), QStringLiteral("downloadBgm")};
        QTest::newRow("worship") << 2
                                 << QStringList{QStringLiteral("worshipCount"), QStringLiteral("worshipFolderLabel"),
                                                QStringLiteral("downloadAllWorship")};
    }

    void tabHeadersFitTheWindow()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, controls);
        // Every tab gets content, because an empty one shows an offer to download in place of its
        // usual header controls.
        ScreenSetup setup;
        setup.bible = test::book(QStringLiteral("Битие"), 3, 0);
        setup.bgm = test::songs(
            QStringLiteral("Инструментали"),
            {QStringLiteral("Тиха молитва"), QStringLiteral("Утринна светлина"), QStringLiteral("Покой")}, 50);
        setup.worship = test::songs(QStringLiteral("Нови"), {QStringLiteral("Алилуя"), QStringLiteral("Благодат")});
        ScreenHost host(setup);
        QVERIFY(host.show(QStringLiteral("LibraryScreen")));
        host.page()->setProperty("currentTab", tab);
        QQuickWindow *window = host.find(QStringLiteral("page"))->window();
        const qreal windowWidth = window->width();
        for (const QString &name : controls)
            QTRY_VERIFY2(host.shows(name), qPrintable(name));
        // A grab lays the window out as its next frame would show it.
        window->grabWindow();
        for (const QString &name : controls) {
            QQuickItem *item = host.find(name);
            // The item's own rectangle in window coordinates. Its x alone would be relative to its
            // parent and could not be compared with the window's width.
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(box.left() >= 0 && box.right() <= windowWidth, qPrintable(QStringLiteral("%1 spans %2..%3 of %4")
                                                                                   .arg(name)
                                                                                   .arg(box.left())
                                                                                   .arg(box.right())
                                                                                   .arg(windowWidth)));
            // Only text items have this property. For other controls the value is invalid and
            // reads as false, so for them just the position counts.
            QVERIFY2(!item->property("truncated").toBool(), qPrintable(name));
        }
    }

    void cancelOnASwipedSongKeepsIt()
    {
        ScreenSetup setup;
        setup.worship = test::songs(QStringLiteral("Нови"), {QStringLiteral("Алилуя"), QStringLiteral("Благодат")});
        ScreenHost host(setup);
        QVERIFY(host.show(QStringLiteral("LibraryScreen")));
        host.page()->setProperty("currentTab", 2);
        QCOMPARE(host.text(QStringLiteral("worshipCount")), QStringLiteral("2 песни"));
        // The offer of a local folder is whole beside the count and the
        // download button at the window's first width.
        QVERIFY(host.shows(QStringLiteral("worshipFolderLabel")));
        QVERIFY(!host.find(QStringLiteral("worshipFolderLabel"))->property("truncated").toBool());
        // The group starts closed, and its rows can be swiped only once it is open.
        QVERIFY(host.click(QStringLiteral("worshipGroup_Нови")));
        QTRY_VERIFY(host.shows(QStringLiteral("worshipSong_1")));
        QSignalSpy notices(host.state->notices(), &Notices::posted);

        // Looked up as a QObject because a Qt Quick Controls popup is not an item.
        auto *dialog = host.find<QObject>(QStringLiteral("worshipDeleteDialog"));
        QVERIFY(dialog);
        QVERIFY(host.swipeToStart(QStringLiteral("worshipSong_1")));
        // "opened" turns true only when the opening transition is over, so the buttons are in
        // their final place before they are measured and clicked.
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(host.text(QStringLiteral("deleteDialogText")), QStringLiteral("Да изтриете \"Благодат\"?"));
        // The two answers stand on one line.
        QQuickItem *cancel = host.find(QStringLiteral("deleteDialogCancel"));
        QQuickItem *confirm = host.find(QStringLiteral("deleteDialogConfirm"));
        // Equal bottom edges here and equal top edges below mean the same line and the same
        // height. If the buttons wrapped, both would differ.
        QTRY_COMPARE(cancel->mapToScene(QPointF(0, cancel->height())).y(),
                     confirm->mapToScene(QPointF(0, confirm->height())).y());
        QCOMPARE(cancel->mapToScene(QPointF(0, 0)).y(), confirm->mapToScene(QPointF(0, 0)).y());
        QVERIFY(host.click(QStringLiteral("deleteDialogCancel")));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // Cancel must leave no trace: both songs are listed, nothing is hidden and no notice was
        // posted.
        QCOMPARE(host.state->library()->worshipModel()->count(), 2);
        QVERIFY(host.state->library()->hiddenWorshipIds().isEmpty());
        QVERIFY(notices.isEmpty());
        // The row slides back.
        QTRY_COMPARE(host.find(QStringLiteral("worshipSong_1"))->property("offset").toDouble(), 0.0);

        // The same swipe again, now confirmed. It also shows that the cancelled one left the row
        // usable.
        QVERIFY(host.swipeToStart(QStringLiteral("worshipSong_1")));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(host.click(QStringLiteral("deleteDialogConfirm")));
        QTRY_COMPARE(host.state->library()->worshipModel()->count(), 1);
        // The song is remembered by its id as hidden, "song-2" being the second of the list built
        // above.
        QCOMPARE(host.state->library()->hiddenWorshipIds(), QSet<QString>{QStringLiteral("song-2")});
        QCOMPARE(noticeTexts(notices), QStringList{QStringLiteral("Премахната от списъка: Благодат")});
    }

    void localBackgroundFolderOfThreeFiles()
    {
        ScreenSetup setup;
        setup.bgm = test::songs(QStringLiteral("Инструментали"), {QStringLiteral("Пад 1"), QStringLiteral("Пад 2")},
                                50);
        ScreenHost host(setup);
        QVERIFY(host.show(QStringLiteral("LibraryScreen")));
        host.page()->setProperty("currentTab", 1);
        QTRY_COMPARE(host.text(QStringLiteral("bgmTitle")), QStringLiteral("Инструментали (2)"));
        QVERIFY(host.shows(QStringLiteral("downloadBgm")));

        // A long folder name: it gives way in the header, the count does not.
        const QString folder = host.env.root() + QStringLiteral("/Моята музика за тиха молитва");
        // "Утро.MP3" has its ending in upper case and must still be counted among the three.
        for (const QString &name :
             {QStringLiteral("Тихо.mp3"), QStringLiteral("Утро.MP3"), QStringLiteral("Вечер.mp3")})
            QVERIFY(test::copyFixture(QStringLiteral("tone_1s.mp3"), folder + QLatin1Char('/') + name));

        // The page only asks for a folder through this signal. The test answers in place of a
        // folder dialog, and "bgm" says which list the answer is for.
        QSignalSpy asked(host.state.get(), &LumoraAppState::folderRequested);
        QVERIFY(host.click(QStringLiteral("bgmFolderButton")));
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(asked.first().at(0).toString(), QStringLiteral("bgm"));
        host.state->answerFolderRequest(QUrl::fromLocalFile(folder));

        QTRY_COMPARE(host.text(QStringLiteral("bgmTitle")), QStringLiteral("Локални (3)"));
        // Files from a local folder need no download, so the button goes.
        QVERIFY(!host.shows(QStringLiteral("downloadBgm")));
        QCOMPARE(host.text(QStringLiteral("bgmFolderLabel")), QStringLiteral("Моята музика за тиха молитва"));
        QVERIFY(host.shows(QStringLiteral("bgmFolderClear")));
        // A grab lays the window out as its next frame would show it.
        QQuickWindow *window = host.find(QStringLiteral("page"))->window();
        window->grabWindow();
        QVERIFY(!host.find(QStringLiteral("bgmTitle"))->property("truncated").toBool());
        const qreal windowWidth = window->width();
        for (const QString &name :
             {QStringLiteral("bgmTitle"), QStringLiteral("bgmFolderButton"), QStringLiteral("bgmFolderClear")}) {
            QQuickItem *item = host.find(name);
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(box.left() >= 0 && box.right() <= windowWidth, qPrintable(name));
        }
        // The titles are sorted before the comparison, so the test asks for the right three tracks
        // without fixing the order of the rows.
        QStringList titles;
        for (int i = 0; i < 3; ++i) {
            QTRY_VERIFY(host.find(QStringLiteral("bgmRow_%1").arg(i)));
            titles << host.find(QStringLiteral("bgmRow_%1").arg(i))->property("title").toString();
        }
        titles.sort();
        QCOMPARE(titles, (QStringList{QStringLiteral("Вечер"), QStringLiteral("Тихо"), QStringLiteral("Утро")}));

        // A swipe hides a local track at once, with no question.
        QSignalSpy notices(host.state->notices(), &Notices::posted);
        // Read before the swipe, because afterwards row 0 is another track. The order is not
        // fixed, so the expected notice needs the actual title.
        const QString first = host.find(QStringLiteral("bgmRow_0"))->property("title").toString();
        QVERIFY(host.swipeToStart(QStringLiteral("bgmRow_0")));
        QTRY_COMPARE(host.text(QStringLiteral("bgmTitle")), QStringLiteral("Локални (2)"));
        QCOMPARE(noticeTexts(notices), QStringList{QStringLiteral("Премахнато от списъка: ") + first});

        // Forgetting the folder brings the online view back.
        QVERIFY(host.click(QStringLiteral("bgmFolderClear")));
        // Back to 2 tracks: the online list has kept its own content while the local one was shown
        // and a track of it was hidden.
        QTRY_COMPARE(host.text(QStringLiteral("bgmTitle")), QStringLiteral("Инструментали (2)"));
        QCOMPARE(host.text(QStringLiteral("bgmFolderLabel")), QStringLiteral("Локална папка"));
    }

    void backgroundSwitchAndVolume()
    {
        ScreenSetup setup;
        setup.bgm = test::songs(QStringLiteral("Инструментали"), {QStringLiteral("Пад 1")}, 50);
        ScreenHost host(setup);
        QVERIFY(host.show(QStringLiteral("LibraryScreen")));
        host.page()->setProperty("currentTab", 1);
        BgmPlayer &bgm = *host.state->bgm();
        // The starting value is read and not assumed, so the test holds whether the music is on or
        // off by default.
        const bool was = bgm.enabled();
        QVERIFY(host.click(QStringLiteral("bgmSwitch")));
        QTRY_COMPARE(bgm.enabled(), !was);
        QCOMPARE(host.find(QStringLiteral("bgmSwitch"))->property("checked").toBool(), !was);

        // The slider follows the player's volume; 0.29 reads 29%, not 28%.
        auto *lib = host.controller<LibraryController>();
        // As a double 0.29 * 100 is slightly below 29 (28.999999999999996), so cutting off the
        // decimals would show 28%. The text has to round.
        lib->setBgmVolume(0.29);
        QTRY_COMPARE(bgm.volume(), 0.29);
        QTRY_COMPARE(host.text(QStringLiteral("bgmVolumeText")), QStringLiteral("29%"));
    }

    void retryShowsLoadingWhileTheRefreshRuns()
    {
        // A server that hangs up at once, or holds the request until told:
        // the refresh then runs exactly as long as the test wants.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // False at first, so the refresh at the start fails quickly. Set to true before the retry,
        // it keeps that refresh open.
        bool hold = false;
        QList<QTcpSocket *> held;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            // One signal may stand for several waiting connections, so all of them are taken. The
            // sockets belong to the server, and held only points to them.
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                if (hold)
                    held.append(socket);
                else
                    socket->close();
            }
        });
        ScreenSetup setup;
        setup.api = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
        setup.code = QStringLiteral("kZLumoraTestCodeNobodyAnswers0000001");
        ScreenHost host(setup);
        QVERIFY(host.show(QStringLiteral("LibraryScreen")));
        host.page()->setProperty("currentTab", 1);
        QTRY_VERIFY(host.shows(QStringLiteral("bgmLoadingView")));
        // Waits until the refresh from the start has failed. Before that the button may still be
        // busy and a click would prove nothing.
        QTRY_COMPARE(host.text(QStringLiteral("bgmRetryText")), QStringLiteral("Пробвай пак"));
        // The loading view stands in the middle of the page.
        QQuickItem *retry = host.find(QStringLiteral("bgmRetry"));
        QTRY_COMPARE(qRound(retry->mapToScene(QPointF(retry->width() / 2, 0)).x()), host.window->width() / 2);

        hold = true;
        // Made after the first refresh has ended, so it counts only the one started by the click
        // below.
        QSignalSpy refreshed(host.state.get(), &LumoraAppState::libraryRefreshed);
        QVERIFY(host.click(QStringLiteral("bgmRetry")));
        QTRY_COMPARE(host.text(QStringLiteral("bgmRetryText")), QStringLiteral("Зарежда..."));
        // The button is disabled while the refresh runs, so a second click can't start another.
        QVERIFY(!host.find(QStringLiteral("bgmRetry"))->isEnabled());
        QTRY_VERIFY(!held.isEmpty());
        // The request has reached the server and is being held. The pause shows that the refresh
        // doesn't end, and the text doesn't change, before the server lets go.
        QTest::qWait(100);
        QCOMPARE(refreshed.size(), 0);
        QCOMPARE(host.text(QStringLiteral("bgmRetryText")), QStringLiteral("Зарежда..."));

        // Closing the held connections makes the requests fail, which is what ends the refresh.
        for (QTcpSocket *socket : std::as_const(held))
            socket->close();
        // A failed refresh must also report its end, exactly once, or the button would stay
        // disabled on "Зарежда...".
        QTRY_COMPARE(refreshed.size(), 1);
        QTRY_COMPARE(host.text(QStringLiteral("bgmRetryText")), QStringLiteral("Пробвай пак"));
        QVERIFY(host.find(QStringLiteral("bgmRetry"))->isEnabled());
    }

    void emptyTabsOfferTheirDownloads()
    {
        // The default setup has no worship songs, so the tab has nothing to list.
        ScreenHost host;
        QVERIFY(host.show(QStringLiteral("LibraryScreen")));
        host.page()->setProperty("currentTab", 2);
        QTRY_VERIFY(host.shows(QStringLiteral("downloadWholeWorship")));
        QVERIFY(host.shows(QStringLiteral("worshipEmptyFolderButton")));
        // With no songs the count is left out and doesn't read zero.
        QVERIFY(!host.shows(QStringLiteral("worshipCount")));
    }
};

QTEST_MAIN(TestLibraryScreen)
#include "test_library_screen.moc"
