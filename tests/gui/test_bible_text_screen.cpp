// The Bible text screen on its own, as a user meets it: the shipped text, a
// chapter with exact verse timings and one without, the engine's reports
// set by the test, driven by clicks and keys through objectNames.

#include "pool_hold.h"
#include "text_screen_host.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStyleHints>

using namespace lumora;
using test::PoolHold;
using test::TextScreenHost;

namespace {

ChapterList bible() { return test::book(QStringLiteral("Битие"), 50, 0) + test::book(QStringLiteral("Изход"), 40, 50); }

BibleChapter chapterOf(const TextScreenHost &host, int row) { return host.chapters.chapters().at(row); }

// The screen shown on the first chapter, 200 s long.
bool showFirstChapter(TextScreenHost &host)
{
    if (!host.show() || !host.setChapter(chapterOf(host, 0)))
        return false;
    host.setDuration(200000);
    return true;
}

// Genesis 1, every verse ten seconds long.
void timeGenesisOne()
{
    QList<QPair<int, double>> starts;
    for (int verse = 1; verse <= 31; ++verse)
        starts.append({verse, (verse - 1) * 10.0});
    QVERIFY(test::writeVerseTimings(QStringLiteral("GEN"), 1, starts));
}

QQuickItem *list(const TextScreenHost &host) { return host.find(QStringLiteral("verseList")); }

bool isCurrent(const TextScreenHost &host, int verseIndex)
{
    QQuickItem *row = host.find(QStringLiteral("verseRow_%1").arg(verseIndex));
    return row && row->property("current").toBool();
}

// The gold box of a row: shown fully, or not at all (a row that was never
// marked has none).
bool boxShown(const TextScreenHost &host, int verseIndex)
{
    QQuickItem *row = host.find(QStringLiteral("verseRow_%1").arg(verseIndex));
    auto *box = row ? row->findChild<QQuickItem *>(QStringLiteral("verseBox")) : nullptr;
    return box && box->isVisible() && box->opacity() == 1.0;
}

// Where a verse's row stands in the list's visible height: 0 at the top, 1
// at the bottom; a large value when it is not built.
double placeInView(const TextScreenHost &host, int verseIndex)
{
    QQuickItem *row = host.find(QStringLiteral("verseRow_%1").arg(verseIndex));
    QQuickItem *view = list(host);
    if (!row || !view || !row->isVisible())
        return 99;
    return (row->mapToItem(view, QPointF(0, 0)).y()) / view->height();
}

void dragList(const TextScreenHost &host, int distance)
{
    QQuickItem *view = list(host);
    // At the list's left edge, beside the text, where a press is the list's.
    const QPoint from = view->mapToScene(QPointF(4, view->height() * 0.7)).toPoint();
    QTest::mousePress(host.window, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(host.window, from - QPoint(0, distance * i / 10), 10);
    QTest::mouseRelease(host.window, Qt::LeftButton, Qt::NoModifier, from - QPoint(0, distance), 10);
}

} // namespace

class TestBibleTextScreen : public QObject
{
    Q_OBJECT

private slots:

    // A seek far along (the slider, "play from here" elsewhere): the rows
    // on the way are not built, and the marked verse must still come into
    // sight, at a fifth of the height, or at the end for the last verses.
    void followsAJumpAcrossUnbuiltVerses()
    {
        TextScreenHost host(bible());
        timeGenesisOne();
        QVERIFY(host.show());
        host.setDuration(320000);
        QVERIFY(host.setChapter(chapterOf(host, 0)));
        QTRY_VERIFY(isCurrent(host, 0));
        for (const int verse : {24, 10, 27}) {
            host.report(verse * 10000 + 1000);
            QTRY_COMPARE(host.controller()->currentVerse(), verse);
            QTRY_VERIFY2(qAbs(placeInView(host, verse) - 0.2) < 0.03, qPrintable(QString::number(verse)));
        }
        host.report(301000);
        QTRY_COMPARE(host.controller()->currentVerse(), 30);
        QTRY_VERIFY(placeInView(host, 30) < 0.9);
        QVERIFY(isCurrent(host, 30));
    }

    void marksAndFollowsTheSpokenVerse_data()
    {
        QTest::addColumn<bool>("timed");
        QTest::addColumn<qint64>("durationMs");
        QTest::newRow("exact timings") << true << qint64(320000);
        QTest::newRow("estimate without timings") << false << qint64(310000);
    }
    void marksAndFollowsTheSpokenVerse()
    {
        QFETCH(bool, timed);
        QFETCH(qint64, durationMs);
        TextScreenHost host(bible());
        if (timed)
            timeGenesisOne();
        QVERIFY(host.show());
        host.setDuration(durationMs);
        QVERIFY(host.setChapter(chapterOf(host, 0)));
        QCOMPARE(host.text(QStringLiteral("textTitle")), QStringLiteral("Битие 1"));
        QTRY_VERIFY(isCurrent(host, 0));
        QTRY_VERIFY(boxShown(host, 0));
        QVERIFY(!boxShown(host, 1));

        // Verse 20 starts at 190 s (timed) or is the 20th of 31 at 190 of
        // 310 s: marked, and scrolled to a fifth of the height.
        host.report(190000);
        QTRY_VERIFY(isCurrent(host, 19));
        QVERIFY(!isCurrent(host, 0));
        QTRY_VERIFY(qAbs(placeInView(host, 19) - 0.2) < 0.03);

        // Back near the start: followed back up.
        host.report(15000);
        QTRY_VERIFY(isCurrent(host, 1));
        QTRY_VERIFY(qAbs(placeInView(host, 1) - 0.2) < 0.2);
        QTRY_VERIFY(boxShown(host, 1));
        // The box of the verse before fades away with its row still there.
        host.report(25000);
        QTRY_VERIFY(isCurrent(host, 2));
        QTRY_VERIFY(boxShown(host, 2));
        QTRY_VERIFY(!boxShown(host, 1));
        QVERIFY(host.find(QStringLiteral("verseRow_1")));
    }

    void aDragStopsFollowingUntilTheToggle()
    {
        TextScreenHost host(bible());
        timeGenesisOne();
        QVERIFY(host.show());
        host.setDuration(320000);
        QVERIFY(host.setChapter(chapterOf(host, 0)));
        host.report(1000);
        QTRY_VERIFY(isCurrent(host, 0));
        QCOMPARE(host.value(QStringLiteral("followToggle"), "iconName").toString(), QStringLiteral("sync"));

        dragList(host, 300);
        QTRY_VERIFY(!host.screen->property("follow").toBool());
        QCOMPARE(host.value(QStringLiteral("followToggle"), "iconName").toString(), QStringLiteral("sync_disabled"));
        QTRY_VERIFY(!list(host)->property("moving").toBool());
        const double contentY = list(host)->property("contentY").toDouble();
        QVERIFY2(contentY > 0, qPrintable(QString::number(contentY)));

        host.report(250000);
        QTRY_VERIFY(isCurrent(host, 25));
        QTest::qWait(150); // a scroll would have begun: proves the list did not move
        QCOMPARE(list(host)->property("contentY").toDouble(), contentY);

        QVERIFY(host.click(QStringLiteral("followToggle")));
        QVERIFY(host.screen->property("follow").toBool());
        QTRY_VERIFY(qAbs(placeInView(host, 25) - 0.2) < 0.03);
    }

    void verseSheet_data()
    {
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<int>("verseIndex");
        QTest::addColumn<QString>("subtitle"); // empty: no "Пусни от тук"
        QTest::addColumn<double>("seekMs");
        // Verses 1, 2 and 4 are timed; verse 3 is not.
        QTest::newRow("timed") << qint64(310000) << 1 << "00:07" << 7000.0;
        QTest::newRow("untimed verse in a timed chapter") << qint64(310000) << 2 << "Приблизително 00:20" << 20000.0;
        QTest::newRow("past an hour") << qint64(4000000) << 3 << "02:05" << 3725000.0;
        QTest::newRow("duration not known yet") << qint64(0) << 1 << "" << 0.0;
    }
    void verseSheet()
    {
        QFETCH(qint64, durationMs);
        QFETCH(int, verseIndex);
        QFETCH(QString, subtitle);
        QFETCH(double, seekMs);
        TextScreenHost host(bible());
        QVERIFY(test::writeVerseTimings(QStringLiteral("GEN"), 1, {{1, 0}, {2, 7.9}, {4, 3725.4}}));
        QVERIFY(host.show());
        host.setDuration(durationMs);
        QVERIFY(host.setChapter(chapterOf(host, 0)));
        QSignalSpy playFrom(host.screen, SIGNAL(playFrom(double)));

        QTRY_VERIFY(host.shows(QStringLiteral("verseText_%1").arg(verseIndex)));
        QVERIFY(host.click(QStringLiteral("verseText_%1").arg(verseIndex)));
        QTRY_VERIFY(host.isOpen(QStringLiteral("verseSheet")));
        QCOMPARE(host.text(QStringLiteral("verseSheetTitle")), QStringLiteral("Стих %1").arg(verseIndex + 1));
        if (subtitle.isEmpty()) {
            QVERIFY(!host.shows(QStringLiteral("playFromHere")));
            return;
        }
        QCOMPARE(host.text(QStringLiteral("playFromHereSubtitle")), subtitle);
        QVERIFY(host.click(QStringLiteral("playFromHere")));
        QCOMPARE(playFrom.count(), 1);
        QCOMPARE(playFrom.first().first().toDouble(), seekMs);
        QTRY_VERIFY(host.isClosed(QStringLiteral("verseSheet")));
    }

    // Opened while the chapter is still starting, the sheet offers to play
    // from its verse as soon as the player knows the length.
    void theSheetOffersPlayOnceTheLengthIsKnown()
    {
        TextScreenHost host(bible());
        QVERIFY(test::writeVerseTimings(QStringLiteral("GEN"), 1, {{1, 0}, {2, 7.9}}));
        QVERIFY(host.show());
        QVERIFY(host.setChapter(chapterOf(host, 0)));
        QTRY_VERIFY(host.shows(QStringLiteral("verseText_1")));
        QVERIFY(host.click(QStringLiteral("verseText_1")));
        QTRY_VERIFY(host.isOpen(QStringLiteral("verseSheet")));
        QVERIFY(!host.shows(QStringLiteral("playFromHere")));

        host.setDuration(310000);
        host.report(0);
        QTRY_VERIFY(host.shows(QStringLiteral("playFromHere")));
        QCOMPARE(host.text(QStringLiteral("playFromHereSubtitle")), QStringLiteral("00:07"));
        QSignalSpy playFrom(host.screen, SIGNAL(playFrom(double)));
        QVERIFY(host.click(QStringLiteral("playFromHere")));
        QCOMPARE(playFrom.count(), 1);
        QCOMPARE(playFrom.first().first().toDouble(), 7000.0);
    }

    // Opened with a click on a verse and closed with Esc, as a user does
    // one verse after another: Esc closes the sheet, not the screen.
    void verseSheetClosedByEscape()
    {
        TextScreenHost host(bible());
        QVERIFY(host.show());
        QVERIFY(host.setChapter(chapterOf(host, 0)));
        QSignalSpy closed(host.screen, SIGNAL(close()));
        for (int verse : {2, 3}) {
            QTRY_VERIFY(host.shows(QStringLiteral("verseText_%1").arg(verse)));
            QVERIFY(host.click(QStringLiteral("verseText_%1").arg(verse)));
            QTRY_VERIFY(host.isOpen(QStringLiteral("verseSheet")));
            host.key(Qt::Key_Escape);
            QTRY_VERIFY2(host.isClosed(QStringLiteral("verseSheet")), qPrintable(QString::number(verse)));
        }
        QCOMPARE(closed.count(), 0);
    }

    void copyingAVerse()
    {
        TextScreenHost host(bible());
        QVERIFY(host.show());
        QVERIFY(host.setChapter(chapterOf(host, 0)));
        QGuiApplication::clipboard()->clear();

        // From the sheet: the reference and the verse.
        QTRY_VERIFY(host.shows(QStringLiteral("verseText_2")));
        QVERIFY(host.click(QStringLiteral("verseText_2")));
        QTRY_VERIFY(host.isOpen(QStringLiteral("verseSheet")));
        QVERIFY(host.click(QStringLiteral("copyVerse")));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Битие 1:3\nGod said, “Let there be light,” and there was light."));
        QTRY_VERIFY(host.isClosed(QStringLiteral("verseSheet")));

        // Selected with the mouse inside a verse, copied with Ctrl+C; no
        // sheet opens for a drag. The pointer comes over the verse before
        // it presses, as a mouse does.
        QQuickItem *drawn = host.find(QStringLiteral("verseText_0"));
        QVERIFY(drawn);
        const int y = int(drawn->height() / 4);
        QTest::mouseMove(host.window, drawn->mapToScene(QPointF(2, y)).toPoint());
        QTRY_VERIFY(host.shows(QStringLiteral("verseSelectable_0")));
        QQuickItem *text = host.find(QStringLiteral("verseSelectable_0"));
        QTest::mousePress(host.window, Qt::LeftButton, Qt::NoModifier, text->mapToScene(QPointF(2, y)).toPoint());
        for (int x = 20; x <= int(text->width()) - 2; x += 20)
            QTest::mouseMove(host.window, text->mapToScene(QPointF(x, y)).toPoint(), 5);
        QTest::mouseRelease(host.window, Qt::LeftButton, Qt::NoModifier,
                            text->mapToScene(QPointF(text->width() - 2, y)).toPoint(), 5);
        const QString selected = text->property("selectedText").toString();
        QVERIFY2(selected.contains(QStringLiteral("In the beginning")), qPrintable(selected));
        // The pointer moves on to another verse: the selection stays where
        // it was made, and Ctrl+C copies it.
        QQuickItem *other = host.find(QStringLiteral("verseText_2"));
        QVERIFY(other);
        QTest::mouseMove(host.window, other->mapToScene(QPointF(4, other->height() / 2)).toPoint());
        QTRY_VERIFY(host.shows(QStringLiteral("verseSelectable_2")));
        QCOMPARE(host.find(QStringLiteral("verseSelectable_0")), text);
        QCOMPARE(text->property("selectedText").toString(), selected);
        host.key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString(selected).replace(QChar::Nbsp, QLatin1Char(' ')));
        // Longer than a click waits for a second one: proves no sheet follows a drag.
        QTest::qWait(qGuiApp->styleHints()->mouseDoubleClickInterval() + 100);
        QVERIFY(host.isClosed(QStringLiteral("verseSheet")));
    }

    // A verse is drawn as plain text until the pointer comes over it; the
    // selectable copy then takes its place and must break its lines at the
    // same words, or the verse would jump under the pointer.
    void selectableCopyLaysOutAsDrawn_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("tv");
        QTest::newRow("a verse") << false << false;
        QTest::newRow("the marked verse") << true << false;
        QTest::newRow("television size") << false << true;
    }
    void selectableCopyLaysOutAsDrawn()
    {
        QFETCH(bool, marked);
        QFETCH(bool, tv);
        TextScreenHost host(bible(), tv);
        QVERIFY(host.show());
        QVERIFY(host.setChapter(chapterOf(host, 0)));
        if (marked) {
            // The first verse, by estimate.
            host.setDuration(310000);
            host.report(1000);
        }
        QTRY_VERIFY(host.shows(QStringLiteral("verseText_0")));
        QTRY_COMPARE(isCurrent(host, 0), marked);
        for (int verse = 0; verse < 3; ++verse) {
            QQuickItem *drawn = host.find(QStringLiteral("verseText_%1").arg(verse));
            QVERIFY(drawn);
            QTRY_VERIFY(drawn->property("lineCount").toInt() > 1);
            const int lines = drawn->property("lineCount").toInt();
            const double height = drawn->property("contentHeight").toDouble();
            const double rowHeight = drawn->parentItem()->height();
            // From outside the list (the pointer may still rest where an
            // earlier case left it, and a move to the same place is no move).
            QTest::mouseMove(host.window, QPoint(1, 1));
            QTest::mouseMove(host.window, drawn->mapToScene(QPointF(4, drawn->height() / 2)).toPoint());
            const QString name = QStringLiteral("verseSelectable_%1").arg(verse);
            QTRY_VERIFY2(host.shows(name), qPrintable(QStringLiteral("verse %1").arg(verse)));
            QQuickItem *copy = host.find(name);
            QCOMPARE(copy->property("lineCount").toInt(), lines);
            QVERIFY2(qAbs(copy->property("contentHeight").toDouble() - height) < 1.0,
                     qPrintable(QStringLiteral("%1 drawn, %2 selectable")
                                    .arg(height)
                                    .arg(copy->property("contentHeight").toDouble())));
            QVERIFY2(qAbs(drawn->parentItem()->height() - rowHeight) < 1.0,
                     qPrintable(
                         QStringLiteral("row %1 before, %2 after").arg(rowHeight).arg(drawn->parentItem()->height())));
            QCOMPARE(drawn->opacity(), 0.0);
        }
    }

    void chapterQueryMatchingNothing()
    {
        TextScreenHost host(bible());
        QVERIFY(host.show());
        QVERIFY(host.setChapter(chapterOf(host, 0)));
        QVERIFY(host.click(QStringLiteral("textSearchButton")));
        QTRY_COMPARE(host.value(QStringLiteral("textSearchField"), "activeFocus"), QVariant(true));
        QCOMPARE(host.value(QStringLiteral("textSearchField"), "placeholderText").toString(),
                 QStringLiteral("Търси в тази глава..."));
        host.type(QStringLiteral("Light"));
        QTRY_COMPARE(host.text(QStringLiteral("chapterSummary")), QStringLiteral("8 стиха съдържат \"light\""));
        QCOMPARE(list(host)->property("count").toInt(), 8);
        host.type(QStringLiteral("house"));
        QTRY_COMPARE(host.text(QStringLiteral("chapterSummary")), QStringLiteral("0 стиха съдържат \"lighthouse\""));
        QVERIFY(host.shows(QStringLiteral("chapterSummary")));
        QCOMPARE(list(host)->property("count").toInt(), 0);
        QVERIFY(!host.shows(QStringLiteral("textUnavailable")));

        QVERIFY(host.click(QStringLiteral("closeSearchButton")));
        QTRY_COMPARE(list(host)->property("count").toInt(), 31);
        QVERIFY(host.shows(QStringLiteral("textTitle")));
        QVERIFY(!host.shows(QStringLiteral("chapterSummary")));
    }

    void modeChip_data()
    {
        QTest::addColumn<bool>("queryFirst");
        QTest::newRow("chip, then a query") << false;
        QTest::newRow("a query, then the chip") << true;
    }
    void modeChip()
    {
        QFETCH(bool, queryFirst);
        TextScreenHost host(bible());
        QVERIFY(host.show());
        QVERIFY(host.setChapter(chapterOf(host, 0)));
        QVERIFY(host.click(QStringLiteral("textSearchButton")));
        QCOMPARE(host.text(QStringLiteral("modeChip")), QStringLiteral("Глава"));
        if (queryFirst) {
            host.type(QStringLiteral("Methuselah"));
            QTRY_COMPARE(host.text(QStringLiteral("chapterSummary")),
                         QStringLiteral("0 стиха съдържат \"methuselah\""));
            QVERIFY(host.click(QStringLiteral("modeChip")));
            // At once, without the typing pause.
            QVERIFY(host.controller()->search()->running());
            QVERIFY(host.shows(QStringLiteral("globalSearching")));
        } else {
            QVERIFY(host.click(QStringLiteral("modeChip")));
            QTRY_VERIFY(host.shows(QStringLiteral("globalPrompt")));
            QCOMPARE(host.text(QStringLiteral("globalPrompt")), QStringLiteral("Въведи дума за търсене"));
            QCOMPARE(host.value(QStringLiteral("textSearchField"), "placeholderText").toString(),
                     QStringLiteral("Търси в цялата Библия..."));
            host.type(QStringLiteral("Methuselah"));
            QVERIFY(host.shows(QStringLiteral("globalSearching")));
            QVERIFY(!host.controller()->search()->running()); // the typing pause first
        }
        QCOMPARE(host.text(QStringLiteral("modeChip")), QStringLiteral("Библия"));
        QTRY_VERIFY_WITH_TIMEOUT(host.shows(QStringLiteral("globalSummary")), 30000);
        QCOMPARE(host.text(QStringLiteral("globalSummary")), QStringLiteral("5 стиха в цялата Библия"));
        QCOMPARE(host.text(QStringLiteral("globalResultReference")), QStringLiteral("Битие 5:21"));

        // A word found nowhere.
        host.type(QStringLiteral("zz"));
        QTRY_VERIFY_WITH_TIMEOUT(host.shows(QStringLiteral("globalNoResults")), 30000);
        QCOMPARE(host.text(QStringLiteral("globalNoResults")), QStringLiteral("Няма резултати за „methuselahzz\""));
    }

    void aStaleWholeBibleSearchIsDropped()
    {
        TextScreenHost host(bible());
        QVERIFY(host.show());
        QVERIFY(host.setChapter(chapterOf(host, 0)));
        QVERIFY(host.click(QStringLiteral("textSearchButton")));
        QVERIFY(host.click(QStringLiteral("modeChip")));
        WholeBibleSearch *search = host.controller()->search();
        QSignalSpy finished(search, &WholeBibleSearch::finished);
        // The pause is over and the search has started, but its books wait
        // for the workers, when the user goes on typing.
        PoolHold hold;
        host.type(QStringLiteral("god"));
        QTRY_COMPARE(search->started(), 1);
        QVERIFY(search->running());
        host.key(Qt::Key_A, Qt::ControlModifier);
        host.type(QStringLiteral("Methuselah"));
        hold.release();
        QTRY_VERIFY_WITH_TIMEOUT(host.shows(QStringLiteral("globalSummary")), 30000);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(host.text(QStringLiteral("globalSummary")), QStringLiteral("5 стиха в цялата Библия"));
        QCOMPARE(search->started(), 2);
    }

    void aHitChangesTheChapterAndKeepsTheMode()
    {
        TextScreenHost host(bible());
        QVERIFY(host.show());
        QVERIFY(host.setChapter(chapterOf(host, 0)));
        QVERIFY(host.click(QStringLiteral("textSearchButton")));
        host.type(QStringLiteral("Methuselah"));
        QVERIFY(host.click(QStringLiteral("modeChip")));
        QTRY_VERIFY_WITH_TIMEOUT(host.shows(QStringLiteral("globalResult_2")), 30000);
        QSignalSpy selected(host.screen, SIGNAL(chapterSelected(QVariant)));
        QVERIFY(host.click(QStringLiteral("globalResult_2")));
        QCOMPARE(selected.count(), 1);
        const BibleChapter chosen = selected.first().first().value<BibleChapter>();
        QCOMPARE(chosen.id(), chapterOf(host, 4).id());

        // The window plays it and hands it back: the screen reads it and
        // stays where the user was.
        QVERIFY(host.setChapter(chosen));
        QVERIFY(host.controller()->wholeBible());
        QCOMPARE(host.value(QStringLiteral("textSearchField"), "text").toString(), QStringLiteral("Methuselah"));
        QVERIFY(host.shows(QStringLiteral("globalResult_2")));
        QVERIFY(host.click(QStringLiteral("modeChip")));
        QTRY_COMPARE(host.text(QStringLiteral("chapterSummary")), QStringLiteral("5 стиха съдържат \"methuselah\""));
        QVERIFY(host.click(QStringLiteral("closeSearchButton")));
        QCOMPARE(host.text(QStringLiteral("textTitle")), QStringLiteral("Битие 5"));
        QTRY_COMPARE(list(host)->property("count").toInt(), 32);
    }

    void pickerMarksTheShownChapter()
    {
        TextScreenHost host(bible());
        QVERIFY(host.show());
        QVERIFY(host.setChapter(chapterOf(host, 1)));
        QSignalSpy selected(host.screen, SIGNAL(chapterSelected(QVariant)));
        QVERIFY(host.click(QStringLiteral("pickerButton")));
        QObject *sheet = host.find<QObject>(QStringLiteral("chapterPickerSheet"));
        QVERIFY(sheet);
        QTRY_VERIFY(host.isOpen(QStringLiteral("chapterPickerSheet")));
        QCOMPARE(sheet->property("height").toInt(), qRound(host.window->height() * 0.6));
        QCOMPARE(host.text(QStringLiteral("pickerTitle")), QStringLiteral("Избери книга"));
        QCOMPARE(host.value(QStringLiteral("pickerBooks"), "count").toInt(), 2);

        QVERIFY(host.click(QStringLiteral("pickerBook_1")));
        QCOMPARE(host.text(QStringLiteral("pickerTitle")), QStringLiteral("Изход"));
        QTRY_COMPARE(host.value(QStringLiteral("pickerChapters"), "count").toInt(), 40);
        QTRY_COMPARE(host.value(QStringLiteral("pickerChapter_1"), "current"), QVariant(false));
        QVERIFY(host.click(QStringLiteral("pickerBack")));
        QVERIFY(host.click(QStringLiteral("pickerBook_0")));
        QTRY_COMPARE(host.value(QStringLiteral("pickerChapters"), "count").toInt(), 50);
        QTRY_COMPARE(host.value(QStringLiteral("pickerChapter_1"), "current"), QVariant(true));
        QCOMPARE(host.value(QStringLiteral("pickerChapter_0"), "current"), QVariant(false));

        // The handle drags the sheet, never past 92 % nor under 40 %.
        QQuickItem *handle = host.find(QStringLiteral("chapterPickerSheetDragArea"));
        const QPoint grip = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        QTest::mousePress(host.window, Qt::LeftButton, Qt::NoModifier, grip);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(host.window, grip - QPoint(0, 60 * i), 5);
        QTest::mouseRelease(host.window, Qt::LeftButton, Qt::NoModifier, grip - QPoint(0, 600), 5);
        QCOMPARE(sheet->property("height").toInt(), qRound(host.window->height() * 0.92));
        const QPoint top = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        QTest::mousePress(host.window, Qt::LeftButton, Qt::NoModifier, top);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(host.window, top + QPoint(0, 70 * i), 5);
        QTest::mouseRelease(host.window, Qt::LeftButton, Qt::NoModifier, top + QPoint(0, 700), 5);
        QCOMPARE(sheet->property("height").toInt(), qRound(host.window->height() * 0.4));

        QTRY_VERIFY(host.shows(QStringLiteral("pickerChapter_2")));
        QVERIFY(host.click(QStringLiteral("pickerChapter_2")));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().value<BibleChapter>().id(), chapterOf(host, 2).id());
        QTRY_VERIFY(!sheet->property("visible").toBool());
    }

    void miniPlayer_data()
    {
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("duration");
        QTest::newRow("short") << qint64(65400) << qint64(200000) << "01:05"
                               << "03:20";
        QTest::newRow("longer than an hour: minutes modulo 60") << qint64(3725000) << qint64(3900000) << "02:05"
                                                                << "05:00";
        QTest::newRow("nothing known") << qint64(0) << qint64(0) << "00:00"
                                       << "00:00";
    }
    void miniPlayer()
    {
        QFETCH(qint64, positionMs);
        QFETCH(qint64, durationMs);
        QFETCH(QString, position);
        QFETCH(QString, duration);
        TextScreenHost host(bible());
        QVERIFY(host.show());
        QVERIFY(host.setChapter(chapterOf(host, 0)));
        host.setDuration(durationMs);
        host.report(positionMs);
        QCOMPARE(host.text(QStringLiteral("miniPosition")), position);
        QCOMPARE(host.text(QStringLiteral("miniDuration")), duration);
        const double expected = durationMs > 0 ? double(positionMs) / double(durationMs) : 0.0;
        QCOMPARE(host.value(QStringLiteral("miniSlider"), "value").toDouble(), expected);
    }

    void miniPlayerControls()
    {
        TextScreenHost host(bible());
        QVERIFY(showFirstChapter(host));
        QSignalSpy playPause(host.screen, SIGNAL(playPause()));
        QSignalSpy previous(host.screen, SIGNAL(previous()));
        QSignalSpy next(host.screen, SIGNAL(next()));
        QSignalSpy seek(host.screen, SIGNAL(seek(double)));
        QCOMPARE(host.text(QStringLiteral("miniPlayPauseIcon")), QStringLiteral("play_arrow"));
        host.setPlaying(true);
        QCOMPARE(host.text(QStringLiteral("miniPlayPauseIcon")), QStringLiteral("pause"));
        QVERIFY(host.click(QStringLiteral("miniPlayPause")));
        QVERIFY(host.click(QStringLiteral("miniPrevious")));
        QVERIFY(host.click(QStringLiteral("miniNext")));
        QCOMPARE(playPause.count(), 1);
        QCOMPARE(previous.count(), 1);
        QCOMPARE(next.count(), 1);

        // Dragged along: seeks on every move, in whole milliseconds.
        QQuickItem *slider = host.find(QStringLiteral("miniSlider"));
        const double y = slider->height() / 2;
        QTest::mousePress(host.window, Qt::LeftButton, Qt::NoModifier, slider->mapToScene(QPointF(20, y)).toPoint());
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(host.window, slider->mapToScene(QPointF(20 + i * slider->width() / 8, y)).toPoint(), 5);
        QTest::mouseRelease(host.window, Qt::LeftButton, Qt::NoModifier,
                            slider->mapToScene(QPointF(20 + slider->width() / 2, y)).toPoint(), 5);
        QVERIFY(seek.count() >= 3);
        double last = -1;
        for (const QList<QVariant> &call : std::as_const(seek)) {
            const double ms = call.first().toDouble();
            QCOMPARE(ms, std::round(ms));
            QVERIFY(ms > last);
            last = ms;
        }
        QVERIFY(last > 80000 && last < 120000);
    }

    // A click on the slider seeks once, where it fell; while it is held the
    // player's reports do not pull it back, and once let go it stays there
    // until the player reports again.
    void miniSliderClickAndHold_data()
    {
        QTest::addColumn<double>("at");
        QTest::newRow("a quarter") << 0.25;
        QTest::newRow("three quarters") << 0.75;
        QTest::newRow("the very end") << 1.0;
    }
    void miniSliderClickAndHold()
    {
        QFETCH(double, at);
        TextScreenHost host(bible());
        QVERIFY(showFirstChapter(host));
        host.report(10000);
        QSignalSpy seek(host.screen, SIGNAL(seek(double)));
        QQuickItem *slider = host.find(QStringLiteral("miniSlider"));
        QVERIFY(slider);
        const QPoint point
            = slider->mapToScene(QPointF(slider->width() * at - (at >= 1 ? 1 : 0), slider->height() / 2)).toPoint();
        QTest::mousePress(host.window, Qt::LeftButton, Qt::NoModifier, point);
        QCOMPARE(seek.count(), 1);
        const double ms = seek.first().first().toDouble();
        QVERIFY2(qAbs(ms - at * 200000) < 200000 * 0.05, qPrintable(QString::number(ms)));
        const double held = host.value(QStringLiteral("miniSlider"), "value").toDouble();
        QVERIFY(qAbs(held * 200000 - ms) <= 0.5); // the seek is in whole milliseconds
        host.report(150000);
        QCOMPARE(host.value(QStringLiteral("miniSlider"), "value").toDouble(), held);
        QTest::mouseRelease(host.window, Qt::LeftButton, Qt::NoModifier, point);
        QCOMPARE(seek.count(), 1);
        QCOMPARE(host.value(QStringLiteral("miniSlider"), "value").toDouble(), held);
        host.report(20000);
        QCOMPARE(host.value(QStringLiteral("miniSlider"), "value").toDouble(), 0.1);
    }

    // A drag belongs to the chapter it began on: held at the end, it ends
    // that chapter, and the next one starting under the still pressed
    // slider is not dragged along (to its own end, and so on down the list).
    void aDragStopsWithItsChapter()
    {
        TextScreenHost host(bible());
        QVERIFY(showFirstChapter(host));
        host.report(10000);
        QSignalSpy seek(host.screen, SIGNAL(seek(double)));
        QQuickItem *slider = host.find(QStringLiteral("miniSlider"));
        QVERIFY(slider);
        const auto at = [&](double fraction) {
            return slider->mapToScene(QPointF(slider->width() * fraction, slider->height() / 2)).toPoint();
        };
        QTest::mousePress(host.window, Qt::LeftButton, Qt::NoModifier, at(0.5));
        QTest::mouseMove(host.window, at(0.99));
        QCOMPARE(seek.count(), 2);

        // The chapter ends; the window's time of the next one is its start,
        // of no length, until it is open, then its own.
        QVERIFY(host.setChapter(chapterOf(host, 1)));
        host.setDuration(0);
        host.report(0);
        host.setDuration(150000);
        host.report(0);
        QTest::mouseMove(host.window, at(0.995));
        QTest::mouseMove(host.window, at(0.9));
        QCOMPARE(seek.count(), 2);
        QCOMPARE(host.value(QStringLiteral("miniSlider"), "value").toDouble(), 0.0);
        QTest::mouseRelease(host.window, Qt::LeftButton, Qt::NoModifier, at(0.9));
        QCOMPARE(seek.count(), 2);

        // A new press is the new chapter's.
        QTest::mousePress(host.window, Qt::LeftButton, Qt::NoModifier, at(0.5));
        QCOMPARE(seek.count(), 3);
        QVERIFY(qAbs(seek.last().first().toDouble() - 75000) < 150000 * 0.05);
        QTest::mouseRelease(host.window, Qt::LeftButton, Qt::NoModifier, at(0.5));
    }

    // The screen's buttons never take the keys: after any of them is
    // clicked, Space still plays and pauses and Esc still closes.
    void buttonsLeaveTheKeysToTheScreen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("previous") << "miniPrevious";
        QTest::newRow("play or pause") << "miniPlayPause";
        QTest::newRow("next") << "miniNext";
        QTest::newRow("the slider") << "miniSlider";
        QTest::newRow("follow") << "followToggle";
        QTest::newRow("projection") << "projectionButton";
    }
    void buttonsLeaveTheKeysToTheScreen()
    {
        QFETCH(QString, button);
        TextScreenHost host(bible());
        QVERIFY(showFirstChapter(host));
        QSignalSpy playPause(host.screen, SIGNAL(playPause()));
        QSignalSpy closed(host.screen, SIGNAL(close()));
        QVERIFY(host.click(button));
        const int before = int(playPause.count());
        host.key(Qt::Key_Space);
        QCOMPARE(playPause.count(), before + 1);
        host.key(Qt::Key_Escape);
        QCOMPARE(closed.count(), 1);
    }

    void keys()
    {
        TextScreenHost host(bible());
        QVERIFY(host.show());
        QVERIFY(host.setChapter(chapterOf(host, 0)));
        QSignalSpy playPause(host.screen, SIGNAL(playPause()));
        QSignalSpy closed(host.screen, SIGNAL(close()));

        host.key(Qt::Key_Space);
        QCOMPARE(playPause.count(), 1);
        host.key(Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(host.value(QStringLiteral("textSearchField"), "activeFocus"), QVariant(true));
        host.type(QStringLiteral("let there"));
        QCOMPARE(playPause.count(), 1); // the space went into the field
        QTRY_COMPARE(host.text(QStringLiteral("chapterSummary")), QStringLiteral("3 стиха съдържат \"let there\""));

        host.key(Qt::Key_Escape);
        QVERIFY(!host.shows(QStringLiteral("textSearchField")));
        QCOMPARE(host.controller()->query(), QString());
        QCOMPARE(list(host)->property("count").toInt(), 31);
        QCOMPARE(closed.count(), 0);
        host.key(Qt::Key_Space);
        QCOMPARE(playPause.count(), 2);
        host.key(Qt::Key_Escape);
        QCOMPARE(closed.count(), 1);
    }

    // The screen is not drawn until its first chapter's verses are in, but
    // a read that takes a while shows it, busy, rather than nothing.
    void aSlowFirstReadShowsTheScreenBusy()
    {
        TextScreenHost host(bible());
        PoolHold hold; // the chapter cannot be read meanwhile
        QVERIFY(host.show({420, 820}, chapterOf(host, 0)));
        QTRY_VERIFY(host.shows(QStringLiteral("textTopBar")));
        QVERIFY(host.shows(QStringLiteral("miniPlayer")));
        QVERIFY(host.shows(QStringLiteral("textLoading")));
        QVERIFY(host.value(QStringLiteral("textLoading"), "active").toBool());
        hold.release();
        QTRY_COMPARE(list(host)->property("count").toInt(), 31);
        QTRY_VERIFY(host.shows(QStringLiteral("verseText_0")));
        QVERIFY(!host.value(QStringLiteral("textLoading"), "active").toBool());
    }

    void chapterWithoutText()
    {
        TextScreenHost host(bible());
        QVERIFY(host.show());
        QVERIFY(host.setChapter(BibleChapter(QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("Енох"),
                                             QStringLiteral("Енох 01"), QStringLiteral("Енох"), QStringLiteral("01"))));
        QTRY_VERIFY(host.shows(QStringLiteral("textUnavailable")));
        QCOMPARE(host.text(QStringLiteral("textUnavailable")), QStringLiteral("Текстът не е наличен"));
        QVERIFY(!host.shows(QStringLiteral("verseList")));
    }
};

QTEST_MAIN(TestBibleTextScreen)
#include "test_bible_text_screen.moc"
