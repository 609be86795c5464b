/*
 * Tests the favourites page against a real database and playback state, with one ScreenHost per
 * test. A test fills the lists through a ScreenSetup, may write favourites straight into the
 * database, and only then shows the page. It then waits for a row or the empty view to appear
 * before it checks anything else. Results are read from the page's items by object name and, where
 * an action changes something, from the database, the notices or the playback state.
 */
#include "screen_host.h"

#include "database/player_db.h"
#include "features/favorites/favorites_controller.h"

using namespace lumora;
using test::ScreenHost;
using test::ScreenSetup;

namespace {

// The Bible list holds Битие 01 to 03 at indexes 0 to 2 and Изход 01 and 02 at 3 and 4; the
// worship list holds one song. The index and title checks below depend on this order.
ScreenSetup lists()
{
    ScreenSetup setup;
    setup.bible = test::book(QStringLiteral("Битие"), 3, 0) + test::book(QStringLiteral("Изход"), 2, 50);
    setup.worship = test::songs(QStringLiteral("Нови"), {QStringLiteral("Алилуя")});
    return setup;
}

// Writes to the database without going through the page, so the tests call it before host.show().
void addFavorite(const ScreenHost &host, const QString &name, const QString &folder, double seconds)
{
    host.services->db().addFavorite({name, folder, seconds});
}

// A missing row gives an empty string, so a comparison fails with a readable message instead of
// dereferencing null.
QString rowText(const ScreenHost &host, int row, const char *property)
{
    QQuickItem *item = host.find(QStringLiteral("favoriteRow_%1").arg(row));
    return item ? item->property(property).toString() : QString();
}

} // namespace

// The favourites page: empty view, titles and times, resuming, deleting and
// saving the present position.
class TestFavoritesScreen : public QObject
{
    Q_OBJECT

private slots:
    // With no chapter loaded there is no position to save, so the empty view must offer neither of
    // the two save buttons.
    void emptyViewWithoutCurrentChapter()
    {
        ScreenSetup setup;
        setup.start = false;
        ScreenHost host(setup);
        QVERIFY(!host.state->playback()->hasCurrentChapter());
        QVERIFY(host.show(QStringLiteral("FavoritesScreen")));
        // Waiting for the title first matters: the checks for hidden items below would also pass
        // on a page that has not been built yet.
        QTRY_VERIFY(host.shows(QStringLiteral("favoritesEmptyTitle")));
        QVERIFY(!host.shows(QStringLiteral("addCurrentFavorite")));
        QVERIFY(!host.shows(QStringLiteral("saveFavoriteButton")));
        QVERIFY(!host.shows(QStringLiteral("favoritesList")));
    }

    // With a chapter loaded, the empty view offers to add it. The test follows that first save
    // from the button to the row and its notice, then saves the same chapter again.
    void emptyViewOffersTheCurrentChapter()
    {
        ScreenHost host(lists());
        // The chapter may become current only after some turns of the event loop, so the test
        // waits for it before it opens the page.
        QTRY_VERIFY(host.state->playback()->hasCurrentChapter());
        QVERIFY(host.show(QStringLiteral("FavoritesScreen")));
        QTRY_VERIFY(host.shows(QStringLiteral("favoritesEmptyTitle")));
        QCOMPARE(host.text(QStringLiteral("favoritesEmptyTitle")), QStringLiteral("Нямате любими глави"));
        QVERIFY(host.shows(QStringLiteral("addCurrentFavorite")));
        // The button uses the stored name "Битие 01", while the row made from it shows the long
        // title "Книга Битие - Глава 1".
        QCOMPARE(host.text(QStringLiteral("addCurrentFavorite")), QStringLiteral("Добави: Битие 01"));
        QVERIFY(host.shows(QStringLiteral("saveFavoriteButton")));
        QCOMPARE(host.text(QStringLiteral("saveFavoriteButton")), QStringLiteral("Запази позицията"));

        // The spy has to be connected before the click, or the first notice would be missed.
        QSignalSpy notices(host.state->notices(), &Notices::posted);
        QVERIFY(host.click(QStringLiteral("addCurrentFavorite")));
        QTRY_VERIFY(host.shows(QStringLiteral("favoriteRow_0")));
        QVERIFY(!host.shows(QStringLiteral("favoritesEmptyTitle")));
        QCOMPARE(rowText(host, 0, "title"), QStringLiteral("Книга Битие - Глава 1"));
        QCOMPARE(notices.size(), 1);
        const Notice notice = notices.first().at(0).value<Notice>();
        QCOMPARE(notice.text, QStringLiteral("Добавено: Битие 01"));
        QCOMPARE(notice.kind, NoticeKind::Info);
        QCOMPARE(notice.durationMs, 2000);

        // Saving it again keeps one entry.
        QVERIFY(host.click(QStringLiteral("saveFavoriteButton")));
        // The spy keeps the first notice, so the second save brings the count to 2. Waiting for it
        // makes sure the save has been handled before the entries are counted.
        QTRY_COMPARE(notices.size(), 2);
        QCOMPARE(host.services->db().getFavorites().size(), 1);
        QVERIFY(!host.find(QStringLiteral("favoriteRow_1")));
    }

    // Qt Test pairs this with timesAndTitles() by its name and runs that test once per row. The
    // first three columns are the stored entry, the last two the text expected on the page.
    void timesAndTitles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("time");
        // The fraction is cut off: 59.9 seconds show as 0:59, not 1:00.
        QTest::newRow("bible chapter, 59.9 s") << "Изход 02"
                                               << "Изход" << 59.9 << "Книга Изход - Глава 2"
                                               << "0:59";
        QTest::newRow("ten minutes") << "Битие 03"
                                     << "Битие" << 600.0 << "Книга Битие - Глава 3"
                                     << "10:00";
        // There is no hours field: 3725.4 seconds are 62 minutes and 5 seconds.
        QTest::newRow("past an hour") << "Битие 01"
                                      << "Битие" << 3725.4 << "Книга Битие - Глава 1"
                                      << "62:05";
        QTest::newRow("worship song") << "Алилуя"
                                      << "Нови" << 61.0 << "Алилуя"
                                      << "1:01";
        // This name is in neither list, so the row falls back to the stored name, and the entry is
        // still shown.
        QTest::newRow("item gone") << "Стара песен"
                                   << "Стари" << 5.0 << "Стара песен"
                                   << "0:05";
    }

    void timesAndTitles()
    {
        // The names fetched here must match the column names in timesAndTitles_data().
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(double, seconds);
        QFETCH(QString, title);
        QFETCH(QString, time);
        ScreenHost host(lists());
        addFavorite(host, name, folder, seconds);
        QVERIFY(host.show(QStringLiteral("FavoritesScreen")));
        QTRY_VERIFY(host.shows(QStringLiteral("favoriteRow_0")));
        QCOMPARE(rowText(host, 0, "title"), title);
        QCOMPARE(rowText(host, 0, "folderName"), folder);
        QCOMPARE(rowText(host, 0, "time"), time);
    }

    // Taps a row whose item no longer exists and then one that does; only the second may change
    // what is playing.
    void tapResumesAtTheSavedSecond()
    {
        ScreenHost host(lists());
        addFavorite(host, QStringLiteral("Стара песен"), QStringLiteral("Стари"), 5.0);
        addFavorite(host, QStringLiteral("Изход 02"), QStringLiteral("Изход"), 12.5);
        QVERIFY(host.show(QStringLiteral("FavoritesScreen")));
        // Ordered by folder name: Изход before Стари.
        QTRY_VERIFY(host.shows(QStringLiteral("favoriteRow_1")));
        QCOMPARE(rowText(host, 1, "title"), QStringLiteral("Стара песен"));

        // An entry whose item is gone does nothing.
        const int before = host.state->playback()->currentIndex();
        QVERIFY(host.click(QStringLiteral("favoriteRow_1")));
        // Nothing signals that a tap was ignored, so the test allows 200 ms in which a wrong jump
        // would show up.
        QTest::qWait(200);
        QCOMPARE(host.state->playback()->currentIndex(), before);

        QVERIFY(host.click(QStringLiteral("favoriteRow_0")));
        // Three chapters of Битие come first, so Изход 02, the second of its book, has index 3 + 1
        // = 4.
        QTRY_COMPARE(host.state->playback()->currentIndex(), 4);
        QCOMPARE(host.state->playback()->source(), PlaybackSource::bible);
        QCOMPARE(host.state->view()->tabIndex(), 0);
    }

    // A swipe must remove the entry from the database as well as from the page, and leave the
    // other entry alone.
    void swipeDeletesTheEntry()
    {
        ScreenHost host(lists());
        addFavorite(host, QStringLiteral("Битие 02"), QStringLiteral("Битие"), 3.0);
        addFavorite(host, QStringLiteral("Изход 01"), QStringLiteral("Изход"), 4.0);
        QVERIFY(host.show(QStringLiteral("FavoritesScreen")));
        QTRY_VERIFY(host.shows(QStringLiteral("favoriteRow_1")));
        QVERIFY(host.swipeToStart(QStringLiteral("favoriteRow_0")));
        QTRY_COMPARE(host.services->db().getFavorites().size(), 1);
        QCOMPARE(host.services->db().getFavorites().first().displayName, QStringLiteral("Изход 01"));
        // Rows are named by position, so after the deletion the remaining entry moves up from
        // favoriteRow_1 to favoriteRow_0.
        QTRY_VERIFY(!host.find(QStringLiteral("favoriteRow_1")));
        QCOMPARE(rowText(host, 0, "title"), QStringLiteral("Книга Изход - Глава 1"));
    }

    // With the tv flag set, the page must use its television measures: a left margin of 48 on the
    // list and 18 pixel titles.
    void televisionSizes()
    {
        ScreenSetup setup = lists();
        setup.tv = true;
        ScreenHost host(setup);
        addFavorite(host, QStringLiteral("Битие 02"), QStringLiteral("Битие"), 3.0);
        QVERIFY(host.show(QStringLiteral("FavoritesScreen"), 1280, 720));
        QTRY_VERIFY(host.shows(QStringLiteral("favoriteRow_0")));
        auto *list = host.find(QStringLiteral("favoritesList"));
        QCOMPARE(list->property("leftMargin").toDouble(), 48.0);
        // The name favoriteTitle carries no row number, so the search is limited to the first row.
        auto *title = ScreenHost::findUnder(host.find(QStringLiteral("favoriteRow_0")),
                                            QStringLiteral("favoriteTitle"));
        QVERIFY(title);
        // pixelSize() returns -1 for a font set in points, so this also requires a size given in
        // pixels.
        QCOMPARE(title->property("font").value<QFont>().pixelSize(), 18);
    }
};

QTEST_MAIN(TestFavoritesScreen)
#include "test_favorites_screen.moc"
