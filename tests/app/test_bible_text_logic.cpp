// The Bible text screen's C++ side without a window: reading chapters from
// the shipped text, the marked verse, the chapter filter, the verse sheet's
// start times, the picker and the whole-Bible search on worker threads.

#include "chapter_list_model.h"
#include "features/bible_text/bible_text_controller.h"
#include "features/bible_text/chapter_locator.h"
#include "features/bible_text/chapter_picker.h"
#include "features/bible_text/verse_markup.h"
#include "features/bible_text/whole_bible_search.h"
#include "test_env.h"
#include "verse_timings_fixture.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using namespace lumora;

namespace {

// A book's chapters as the pCloud list names them: "Битие 01", id
// "0001_Битие_01".
ChapterList bookChapters(const QString &name, int first, int last, int serialBase)
{
    // The serial is serialBase plus the chapter number, padded to four digits: base 997 and
    // chapter 1 give "0998". Chapter numbers are padded to at least two digits, so chapter 3
    // becomes "03", while a three-digit chapter would keep its full width. If last is below first
    // the list comes back empty.
    ChapterList out;
    for (int i = first; i <= last; ++i) {
        const QString serial = QStringLiteral("%1").arg(serialBase + i, 4, 10, QLatin1Char('0'));
        const QString number = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        // The arguments are id, serial, folder, display name, book and number, all strings, so the
        // compiler won't notice two of them swapped. Folder and book both get the same name here;
        // chapterPlace() covers the cases where they differ.
        out << BibleChapter(serial + QLatin1Char('_') + name + QLatin1Char('_') + number, serial, name,
                            name + QLatin1Char(' ') + number, name, number);
    }
    return out;
}

// The one-chapter range guarantees a single entry, so first() never meets an empty list. Base 0
// makes the serial equal the chapter number.
BibleChapter genesis(int chapter) { return bookChapters(QStringLiteral("Битие"), chapter, chapter, 0).first(); }

// Returns false if no versesChanged arrives within ten seconds. A chapter that has no text must
// emit the signal too, since chapterWithoutTextShowsNone() loads such chapters through this
// helper.
bool loadChapter(BibleTextController &c, const BibleChapter &chapter)
{
    // The spy has to exist before setChapter(), because the signal may come during that call. The
    // count is then checked before waiting: wait() looks for a further emission and would time out
    // if the one expected had already been seen.
    QSignalSpy loaded(&c, &BibleTextController::versesChanged);
    c.setChapter(QVariant::fromValue(chapter));
    return loaded.count() > 0 || loaded.wait(10000);
}

// Lets every reading or search already handed to a worker finish and
// deliver whatever it would deliver.
void drainWorkers()
{
    // One round isn't enough: processing events can deliver a result whose handler hands the pool
    // its next piece of work. Each round waits for the pool first and then delivers on this
    // thread, so up to four such links are followed.
    for (int i = 0; i < 4; ++i) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

// Keeps the model's order, so comparisons made with it check the order of the hits as well as
// which ones were found.
QStringList references(const GlobalResultModel &model)
{
    QStringList out;
    for (const GlobalResult &r : model.results())
        out << GlobalResultModel::reference(r);
    return out;
}

} // namespace

// Qt Test runs the private slots as test functions, and a slot with a matching _data slot runs
// once for each row of its table. Tests that create a controller or a search create a TestEnv
// first, so it is destroyed after them. Q_OBJECT in a .cpp file needs the .moc include at the end;
// without it the class doesn't link.
class TestBibleTextLogic : public QObject
{
    Q_OBJECT

private slots:
    void markup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("html"); // [ and ] stand for the start and end of a highlight
        QTest::newRow("no query") << "God said"
                                  << ""
                                  << "God said";
        // The query matches whatever the case, but the highlighted words keep the capitals of the
        // verse.
        QTest::newRow("every occurrence, drawn as written") << "Light, and the light was good"
                                                            << "light"
                                                            << "[Light], and the [light] was good";
        // The query "b" also matches the letters inside the written tags, giving three highlights
        // in "<b>b</b>". The angle brackets, quotes and ampersand around them must still come out
        // escaped.
        QTest::newRow("markup in the text is shown, not obeyed")
            << "a <img src=\"/etc/x\"> & <b>b</b>"
            << "b"
            << "a &lt;img src=&quot;/etc/x&quot;&gt; &amp; &lt;[b]&gt;[b]&lt;/[b]&gt;";
        // Matching has to be done on the raw text: once "<" has been escaped to "&lt;", the query
        // "<" would no longer be found in it.
        QTest::newRow("a query that is markup") << "x < y"
                                                << "<"
                                                << "x [&lt;] y";
        QTest::newRow("Cyrillic") << "Бог каза: Бъди светлина"
                                  << "бог"
                                  << "[Бог] каза: Бъди светлина";
        // "İ" lower-cases to two UTF-16 units, so positions in a lower-cased copy are shifted.
        // "light" starts at 6 in the verse but at 7 in such a copy; using 7 would leave the "l"
        // outside the highlight.
        QTest::newRow("a character that lower-cases longer") << "İzmir light"
                                                             << "light"
                                                             << "İzmir [light]";
    }
    void markup()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QString, html);
        // The brackets keep the table readable and are expanded here into the real span. A row
        // therefore can't use literal square brackets in its expected text. The comparison is
        // exact, so any change to the span's style must be made here too.
        html.replace(QLatin1Char('['),
                     QStringLiteral("<span style=\"font-weight:bold; color:#C5A059; background-color:#26C5A059\">"));
        html.replace(QLatin1Char(']'), QStringLiteral("</span>"));
        QCOMPARE(VerseMarkup::highlighted(text, query), html);
    }

    // The lighter markup of a verse drawn without a query: the text is
    // shown as written, whatever markup it holds.
    void styledParagraph_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "God said"
                               << "God said";
        QTest::newRow("markup in the text is shown, not obeyed")
            << "a <img src=\"/etc/x\"> & <b>b</b>"
            << "a &lt;img src=&quot;/etc/x&quot;&gt; &amp; &lt;b&gt;b&lt;/b&gt;";
    }
    void styledParagraph()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // The whole string is compared: the verse number, two non-breaking spaces, then the
        // escaped text. The third argument changes the number's colour, and the check with true
        // looks at that opening tag alone.
        QCOMPARE(VerseMarkup::styledParagraph(7, text, false),
                 QStringLiteral("<b><font size=\"2\" color=\"#99C5A059\">7&nbsp;&nbsp;</font></b>") + shown);
        QVERIFY(VerseMarkup::styledParagraph(7, text, true)
                    .startsWith(QStringLiteral("<b><font size=\"2\" color=\"#C5A059\">")));
    }

    void sheetText_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("shown");
        // The limit is 160 characters. A text of that length is left whole, and one character more
        // already brings the cut.
        QTest::newRow("short") << 40 << 40;
        QTest::newRow("exactly 160") << 160 << 160;
        QTest::newRow("161 is cut") << 161 << 161; // 160 characters and "…"
        QTest::newRow("long") << 500 << 161;
    }
    void sheetText()
    {
        QFETCH(int, length);
        QFETCH(int, shown);
        const QString text(length, QLatin1Char('a'));
        const QString cut = VerseMarkup::sheetText(text);
        QCOMPARE(cut.size(), shown);
        // The size alone can't tell the 161 row's cut from an untouched text: 160 characters plus
        // "…", a single QChar, also make 161. The ending settles it.
        QCOMPARE(cut.endsWith(QStringLiteral("…")), length > 160);
    }

    void chapterPlace_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("chapter"); // -1: none
        QTest::newRow("plain") << "Битие"
                               << "Битие"
                               << "01"
                               << "Битие 01"
                               << "GEN" << 1;
        // "Книга" is no book's name, so the code has to come from the folder, "Псалми".
        QTest::newRow("book from the folder") << "Книга"
                                              << "Псалми"
                                              << "119"
                                              << "x"
                                              << "PSA" << 119;
        // The digits are picked out of "Глава 3", while the 1 in the book's name "1 Царе" must not
        // be taken for the chapter.
        QTest::newRow("number among words") << "1 Царе"
                                            << ""
                                            << "Глава 3"
                                            << ""
                                            << "1SA" << 3;
        // Reading the pieces from the end finds 21 before it reaches the serial; from the front,
        // the answer would be 998.
        QTest::newRow("number from the display name, last piece first") << "Йоан"
                                                                        << ""
                                                                        << ""
                                                                        << "0998_Йоан_21"
                                                                        << "JHN" << 21;
        // A chapter number of 0 counts as none, so the display name is tried. Its last piece, "x",
        // holds no number and the one before it gives 2.
        QTest::newRow("zero read from the display name") << "Йоан"
                                                         << ""
                                                         << "0"
                                                         << "Йоан_2_x"
                                                         << "JHN" << 2;
        // The book code and the chapter number are found independently: here the code is known
        // without a number, and in the next row the number without a code.
        QTest::newRow("no number anywhere") << "Йоан"
                                            << ""
                                            << ""
                                            << "Йоан"
                                            << "JHN" << -1;
        QTest::newRow("no book") << "Енох"
                                 << "Енох"
                                 << "1"
                                 << ""
                                 << "" << 1;
    }
    void chapterPlace()
    {
        QFETCH(QString, book);
        QFETCH(QString, folder);
        QFETCH(QString, number);
        QFETCH(QString, display);
        QFETCH(QString, code);
        QFETCH(int, chapter);
        // The constructor takes folder, display, book, number, which is not the order of the
        // table's columns.
        const BibleChapter c(QStringLiteral("id"), QStringLiteral("1"), folder, display, book, number);
        // Both lookups return optionals. An empty code and -1 stand for "none" in the table,
        // values that a found book or chapter doesn't have.
        QCOMPARE(ChapterLocator::bookCode(c).value_or(QString()), code);
        QCOMPARE(ChapterLocator::chapterNumberOrDisplayName(c).value_or(-1), chapter);
    }

    void pickerListsBooksInOrderOfFirstAppearance()
    {
        // The picker is given a pointer to this model, so the model is declared first and
        // destroyed last.
        ChapterListModel model;
        // Exodus comes in two runs with Genesis between them. The book must be listed once, at its
        // first place, and still collect chapters from both runs.
        model.setChapters(bookChapters(QStringLiteral("Изход"), 1, 2, 50)
                          + bookChapters(QStringLiteral("Битие"), 3, 4, 0)
                          + bookChapters(QStringLiteral("Изход"), 3, 3, 50));
        ChapterPicker picker;
        picker.setChapterModel(&model);
        QCOMPARE(picker.books(), (QStringList{QStringLiteral("Изход"), QStringLiteral("Битие")}));
        picker.setBook(QStringLiteral("Изход"));
        QStringList labels;
        for (const QVariant &v : picker.bookChapters())
            labels << v.toMap().value(QStringLiteral("label")).toString();
        // The labels drop the padding: the chapters are numbered "01" to "03" in the list.
        QCOMPARE(labels, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        // The list is replaced (a refresh): the picker follows.
        QSignalSpy books(&picker, &ChapterPicker::booksChanged);
        // The new list no longer holds the chosen book, so the picker has no chapters to offer
        // until another book is set. It doesn't move on to "Йоан" by itself.
        model.setChapters(bookChapters(QStringLiteral("Йоан"), 1, 21, 997));
        QCOMPARE(books.count(), 1);
        QCOMPARE(picker.books(), QStringList{QStringLiteral("Йоан")});
        QVERIFY(picker.bookChapters().isEmpty());
    }

    void readsTheShippedChapter()
    {
        test::TestEnv env;
        BibleTextController c;
        QVERIFY(loadChapter(c, genesis(1)));
        QCOMPARE(c.title(), QStringLiteral("Битие 1"));
        QCOMPARE(c.verseCount(), 31);
        // No timings were written for this chapter in this test, so it has verses without start
        // times.
        QVERIFY(!c.timed());
        QVERIFY(!c.loading());
        QCOMPARE(c.verses()->verses().first().text(),
                 QStringLiteral("In the beginning, God created the heavens and the earth."));
        QCOMPARE(c.currentVerse(), -1); // no duration yet, no timings
    }

    void currentVerse_data()
    {
        QTest::addColumn<bool>("timed");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<int>("verse");
        // Verses 1..3 at 0, 7.5 and 15 s; verse 5 has no timing; 6 at 30 s.
        QTest::newRow("timed, before the second") << true << qint64(0) << qint64(7100) << 0;
        // The marker runs 0.35 s ahead of the position: 7200 + 350 = 7550 ms has reached verse 2's
        // 7500, while 7100 + 350 = 7450 in the row above has not.
        QTest::newRow("timed, 0.35 s early") << true << qint64(0) << qint64(7200) << 1;
        // 29700 + 350 = 30050 ms passes verse 6's start at 30000, so the marker goes from index 3
        // straight to index 5. Verse 5, having no start, is never marked.
        QTest::newRow("timed, untimed verse stepped over") << true << qint64(0) << qint64(29700) << 5;
        // Verse 7 starts at 900 s, so at 600 s verse 6 is still the last one begun.
        QTest::newRow("timed, long after") << true << qint64(0) << qint64(600000) << 5;
        QTest::newRow("estimate, start") << false << qint64(310000) << qint64(0) << 0;
        // Without timings the 31 verses share the duration evenly: 310 s gives 10 s each, and 155
        // s falls in the sixteenth, index 15.
        QTest::newRow("estimate, middle") << false << qint64(310000) << qint64(155000) << 15;
        QTest::newRow("estimate, whole seconds of duration") << false << qint64(310999) << qint64(155000) << 15;
        // 400 s would work out as index 40; the estimate stops at the last verse, index 30.
        QTest::newRow("estimate, past the end") << false << qint64(310000) << qint64(400000) << 30;
        // With a duration of 0 there is nothing to divide by, so no verse is marked.
        QTest::newRow("estimate, no duration") << false << qint64(0) << qint64(155000) << -1;
    }
    void currentVerse()
    {
        QFETCH(bool, timed);
        QFETCH(qint64, durationMs);
        QFETCH(qint64, positionMs);
        QFETCH(int, verse);
        test::TestEnv env;
        // The pairs are verse number and start in seconds. They are written before the chapter is
        // loaded, because timed() is expected to be true as soon as its verses are there.
        if (timed)
            QVERIFY(test::writeVerseTimings(QStringLiteral("GEN"), 1,
                                            {{1, 0}, {2, 7.5}, {3, 15}, {4, 20}, {6, 30}, {7, 900}}));
        BibleTextController c;
        QVERIFY(loadChapter(c, genesis(1)));
        QCOMPARE(c.timed(), timed);
        c.setDurationMs(durationMs);
        c.setPositionMs(positionMs);
        QCOMPARE(c.currentVerse(), verse);
        // The model must agree with the controller. Where no verse is expected, row 0 is looked at
        // instead and must not be marked. Without a filter, rows and verse indexes are the same.
        QCOMPARE(c.verses()->data(c.verses()->index(qMax(verse, 0)), VerseListModel::CurrentRole).toBool(), verse >= 0);
    }

    void durationArrivingMovesTheEstimate()
    {
        test::TestEnv env;
        BibleTextController c;
        QVERIFY(loadChapter(c, genesis(1)));
        // The position comes before the duration. It must be remembered, since the estimate made
        // when the duration arrives uses it without another report.
        c.setPositionMs(155000);
        QCOMPARE(c.currentVerse(), -1);
        QSignalSpy moved(&c, &BibleTextController::currentVerseChanged);
        c.setDurationMs(310000);
        QCOMPARE(c.currentVerse(), 15);
        QCOMPARE(moved.count(), 1);
        // Reports that do not change the verse change nothing.
        c.setPositionMs(155500);
        // At 10 s a verse, 155.5 s and 156 s both still lie in index 15, which ends at 160 s.
        c.setPositionMs(156000);
        QCOMPARE(moved.count(), 1);
    }

    // The screen is given the window's time of the chapter it names: while
    // a chapter is on its way, its start (00:00, or the second a favourite
    // or the history opens it at), and no length. The verse at that second
    // is marked at once, as soon as the chapter is shown, even when the
    // time given did not change with it; nothing plays from a verse until
    // the length is known.
    void theTimeGivenMarksTheNewChapter_data()
    {
        QTest::addColumn<qint64>("startMs");
        QTest::addColumn<int>("verse");
        QTest::newRow("its start") << qint64(0) << 0;
        QTest::newRow("a favourite at 00:21") << qint64(21000) << 2;
    }

    void theTimeGivenMarksTheNewChapter()
    {
        QFETCH(qint64, startMs);
        QFETCH(int, verse);
        test::TestEnv env;
        // Timings are written for chapter 2 alone, so the marker has to change from the estimate
        // to start times when the chapter changes.
        QVERIFY(test::writeVerseTimings(QStringLiteral("GEN"), 2, {{1, 0}, {2, 10}, {3, 20}, {4, 30}}));
        BibleTextController c;
        QVERIFY(loadChapter(c, genesis(1)));
        c.setDurationMs(310000);
        c.setPositionMs(startMs);

        // The next chapter is asked for: the time given is its start.
        c.setDurationMs(0);
        // No position is set after this load, so the marker checked below must be worked out from
        // the one already held. For 21 s, verse 3's start at 20 s is the last one reached: index
        // 2.
        QVERIFY(loadChapter(c, genesis(2)));
        QVERIFY(c.timed());
        QCOMPARE(c.currentVerse(), verse);
        QCOMPARE(c.verseSheet(2).value(QStringLiteral("offered")).toBool(), false);

        // Open: its own time, then its fourth verse.
        c.setDurationMs(60000);
        // In a timed chapter the length doesn't move the marker; it decides whether playing from a
        // verse is offered.
        QCOMPARE(c.currentVerse(), verse);
        QCOMPARE(c.verseSheet(2).value(QStringLiteral("offered")).toBool(), true);
        c.setPositionMs(31000);
        QCOMPARE(c.currentVerse(), 3);
    }

    void aLateChapterIsDropped()
    {
        test::TestEnv env;
        BibleTextController c;
        // loadChapter() isn't used here, as it would wait for this reading and leave nothing late
        // to drop.
        c.setChapter(QVariant::fromValue(genesis(1)));
        // On a busy machine a worker can finish a reading before the screen
        // awaits it, and the chapter is then shown at once: only what comes
        // after the second chapter is asked for counts.
        QSignalSpy loaded(&c, &BibleTextController::versesChanged);
        c.setChapter(QVariant::fromValue(genesis(2)));
        QVERIFY(loaded.count() > 0 || loaded.wait(10000));
        // Genesis 2 has 25 verses and Genesis 1 has 31, so the count tells which of them is shown.
        QCOMPARE(c.verseCount(), 25);
        QVERIFY(c.verses()->verses().first().text().startsWith(QStringLiteral("The heavens, the earth")));
        // Genesis 1's reading finishes too, and is not shown.
        drainWorkers();
        // A second signal would mean the late reading was shown, even if the right chapter had
        // then replaced it.
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(c.verseCount(), 25);
    }

    void chapterWithoutTextShowsNone_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("display");
        QTest::newRow("no book code") << "Енох"
                                      << "01"
                                      << "Енох 01";
        QTest::newRow("no chapter number") << "Битие"
                                           << ""
                                           << "Битие";
        // Both book and number are found here, but Genesis ends at chapter 50, so it is the
        // reading that comes back with nothing.
        QTest::newRow("a chapter past the book's end") << "Битие"
                                                       << "51"
                                                       << "Битие 51";
    }
    void chapterWithoutTextShowsNone()
    {
        QFETCH(QString, book);
        QFETCH(QString, number);
        QFETCH(QString, display);
        test::TestEnv env;
        BibleTextController c;
        // A chapter with text is shown first, so that the zeros below prove its 31 verses were
        // taken away.
        QVERIFY(loadChapter(c, genesis(1)));
        QVERIFY(
            loadChapter(c, BibleChapter(QStringLiteral("other"), QStringLiteral("9"), book, display, book, number)));
        QCOMPARE(c.verseCount(), 0);
        QVERIFY(!c.loading());
        QCOMPARE(c.verses()->count(), 0);
    }

    void chapterFilter()
    {
        test::TestEnv env;
        QVERIFY(test::writeVerseTimings(QStringLiteral("GEN"), 1, {{1, 0}, {10, 60}}));
        BibleTextController c;
        QVERIFY(loadChapter(c, genesis(1)));
        c.setSearchText(QStringLiteral("LIGHT"));
        // The query is kept in lower case whatever was typed.
        QCOMPARE(c.query(), QStringLiteral("light"));
        QList<int> numbers;
        for (int row = 0; row < c.verses()->count(); ++row)
            numbers << c.verses()->data(c.verses()->index(row), VerseListModel::NumberRole).toInt();
        QCOMPARE(numbers, (QList<int>{3, 4, 5, 14, 15, 16, 17, 18}));
        // The marker still counts the whole chapter: verse 10 is filtered out.
        c.setPositionMs(61000);
        // 61 s is past verse 10's start at 60 s, so index 9 is current although its row isn't
        // shown.
        QCOMPARE(c.currentVerse(), 9);
        QCOMPARE(c.verses()->rowOfVerse(9), -1);
        // rowOfVerse() takes the verse's index in the chapter and gives its row among the filtered
        // ones, or -1. Index 13 is verse 14, the fourth match, hence row 3.
        QCOMPARE(c.verses()->rowOfVerse(13), 3);

        c.setSearchText(QStringLiteral("no such words"));
        QCOMPARE(c.verses()->count(), 0);
        // verseCount() is the size of the chapter, while the model's count() is what the filter
        // lets through.
        QCOMPARE(c.verseCount(), 31);

        // The next chapter is read with the query still set: the filter
        // keeps applying, so the count the screen shows stays true.
        c.setSearchText(QStringLiteral("light"));
        QVERIFY(loadChapter(c, genesis(2)));
        QCOMPARE(c.verses()->count(), 0); // Genesis 2 has no "light"
        // Closing the search clears the query and lifts the filter, so all 25 verses return
        // without another reading.
        c.closeSearch();
        QCOMPARE(c.verses()->count(), 25);
        QCOMPARE(c.query(), QString());
    }

    void verseSheet_data()
    {
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<int>("verseIndex");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("time");
        QTest::addColumn<qint64>("seekMs");
        // Timings: verse 1 at 0, 2 at 7.9 s, 4 at 62 min 5.4 s; verse 3 has none.
        QTest::newRow("timed verse") << qint64(4000000) << 1 << true << "00:07" << qint64(7000);
        QTest::newRow("untimed verse in a timed chapter: estimate")
            << qint64(3100000) << 2 << true << "Приблизително 03:20" << qint64(200000);
        // 3725.4 s is 62 min 5 s and shows as 02:05, but the seek keeps the full 3725000 ms. The
        // displayed time can't be used to work out the seek.
        QTest::newRow("past an hour: minutes modulo 60") << qint64(4000000) << 3 << true << "02:05" << qint64(3725000);
        // The time and the seek are filled in even when playing isn't offered, so a caller has to
        // look at "offered" before using them.
        QTest::newRow("duration not known") << qint64(0) << 1 << false << "00:07" << qint64(7000);
        // The duration counts in whole seconds, so 999 ms is 0 and is treated as not known.
        QTest::newRow("duration under a second") << qint64(999) << 1 << false << "00:07" << qint64(7000);
    }
    void verseSheet()
    {
        QFETCH(qint64, durationMs);
        QFETCH(int, verseIndex);
        QFETCH(bool, offered);
        QFETCH(QString, time);
        QFETCH(qint64, seekMs);
        test::TestEnv env;
        QVERIFY(test::writeVerseTimings(QStringLiteral("GEN"), 1, {{1, 0}, {2, 7.9}, {4, 3725.4}}));
        BibleTextController c;
        QVERIFY(loadChapter(c, genesis(1)));
        c.setDurationMs(durationMs);
        const QVariantMap sheet = c.verseSheet(verseIndex);
        QCOMPARE(sheet.value(QStringLiteral("number")).toInt(), verseIndex + 1);
        QCOMPARE(sheet.value(QStringLiteral("offered")).toBool(), offered);
        QCOMPARE(sheet.value(QStringLiteral("time")).toString(), time);
        QCOMPARE(sheet.value(QStringLiteral("seekMs")).toLongLong(), seekMs);
    }

    void copyVersePutsReferenceAndText()
    {
        test::TestEnv env;
        BibleTextController c;
        QVERIFY(loadChapter(c, genesis(1)));
        // The argument is an index from 0, so 2 copies verse 3. The chapter in the reference is
        // written without padding.
        c.copyVerse(2);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Битие 1:3\nGod said, “Let there be light,” and there was light."));
    }

    // --- the whole-Bible search ---

    void wholeBibleHitsMapToTheList()
    {
        test::TestEnv env;
        ChapterListModel model;
        // Genesis and Luke are in the list; 1 Chronicles, which has the name
        // too, is not.
        model.setChapters(bookChapters(QStringLiteral("Битие"), 1, 50, 0)
                          + bookChapters(QStringLiteral("Лука"), 1, 24, 900));
        WholeBibleSearch search;
        search.setChapterModel(&model);
        QSignalSpy finished(&search, &WholeBibleSearch::finished);
        search.startNow(QStringLiteral("methuselah"));
        // startNow() skips the typing pause, so the search is under way as soon as the call
        // returns.
        QVERIFY(search.searching());
        QVERIFY(finished.wait(30000));
        QVERIFY(!search.searching());
        QCOMPARE(
            references(*search.results()),
            (QStringList{QStringLiteral("Битие 5:21"), QStringLiteral("Битие 5:22"), QStringLiteral("Битие 5:25"),
                         QStringLiteral("Битие 5:26"), QStringLiteral("Битие 5:27"), QStringLiteral("Лука 3:37")}));
        // Row 5 is the hit in Luke. The query was given in lower case, and the highlight shows the
        // name as the verse has it.
        const QString html = search.results()->data(search.results()->index(5), GlobalResultModel::HtmlRole).toString();
        QVERIFY(html.contains(QStringLiteral("background-color:#26C5A059\">Methuselah</span>")));

        // The list changes (a refresh): the next search maps to the new one.
        model.setChapters(bookChapters(QStringLiteral("Лука"), 1, 24, 900));
        search.startNow(QStringLiteral("methuselah"));
        QVERIFY(finished.wait(30000));
        // The second search's results replace the first one's six. The hits in Genesis go because
        // its chapters have left the list, though the text still holds them.
        QCOMPARE(references(*search.results()), QStringList{QStringLiteral("Лука 3:37")});
    }

    void staleSearchesAreDropped_data()
    {
        QTest::addColumn<QString>("older");
        QTest::addColumn<bool>("clearedBetween");
        QTest::newRow("a newer query") << "god" << false;
        // The mode chip flipped off and on again: the same query, searched
        // twice, must not list its hits twice.
        QTest::newRow("the same query again") << "methuselah" << true;
    }
    void staleSearchesAreDropped()
    {
        QFETCH(QString, older);
        QFETCH(bool, clearedBetween);
        test::TestEnv env;
        ChapterListModel model;
        model.setChapters(bookChapters(QStringLiteral("Битие"), 1, 50, 0)
                          + bookChapters(QStringLiteral("Лука"), 1, 24, 900));
        WholeBibleSearch search;
        search.setChapterModel(&model);
        QSignalSpy finished(&search, &WholeBibleSearch::finished);
        search.startNow(older);
        if (clearedBetween)
            search.clear();
        // The second search starts with no event processing in between, so the first has had no
        // chance to finish in the ordinary way.
        search.startNow(QStringLiteral("methuselah"));
        QVERIFY(finished.wait(30000));
        drainWorkers();
        // The older search must end without a signal of its own; draining the workers gives it
        // time to send one.
        QCOMPARE(finished.count(), 1);
        // Five verses in Genesis and one in Luke. If the repeated query's first run were also
        // listed, there would be twelve.
        QCOMPARE(search.results()->count(), 6);
        for (const GlobalResult &r : search.results()->results())
            QVERIFY2(r.verse.text().contains(QStringLiteral("Methuselah")), qPrintable(r.verse.text()));
    }

    void typingWaitsForAPause()
    {
        test::TestEnv env;
        ChapterListModel model;
        model.setChapters(bookChapters(QStringLiteral("Битие"), 1, 50, 0));
        WholeBibleSearch search;
        search.setChapterModel(&model);
        QSignalSpy finished(&search, &WholeBibleSearch::finished);
        // Each edit starts the pause again, so four quick edits lead to one search, for the last
        // text.
        for (const char *typed : {"m", "me", "meth", "methuselah"})
            search.edited(QString::fromLatin1(typed));
        QVERIFY(search.searching()); // the pause shows as searching
        QCOMPARE(search.started(), 0);
        // This wait covers both the pause and the search that follows it.
        QVERIFY(finished.wait(30000));
        QCOMPARE(search.started(), 1);
        QCOMPARE(search.results()->count(), 5);

        // Cleared while a pause runs: nothing is searched, nothing listed.
        search.edited(QStringLiteral("enoch"));
        QVERIFY(search.pending());
        // An empty text cancels the waiting search and also removes the five results still listed
        // from the one before.
        search.edited(QString());
        QVERIFY(!search.pending());
        QVERIFY(!search.searching());
        QCOMPARE(search.results()->count(), 0);
    }

    void aSearchOutlivedByItsScreen()
    {
        test::TestEnv env;
        ChapterListModel model;
        model.setChapters(bookChapters(QStringLiteral("Битие"), 1, 50, 0));
        // Created on the heap so that it can be deleted while its workers are still busy. The test
        // has no check of its own: it passes if draining them doesn't touch the deleted object.
        auto *search = new WholeBibleSearch;
        search->setChapterModel(&model);
        search->startNow(QStringLiteral("god"));
        delete search;
        drainWorkers(); // the search's next portion finds its screen gone
    }

    void modeChip()
    {
        test::TestEnv env;
        ChapterListModel model;
        model.setChapters(bookChapters(QStringLiteral("Битие"), 1, 50, 0));
        BibleTextController c;
        c.setChapterModel(&model);
        QVERIFY(loadChapter(c, genesis(1)));
        // The search belongs to the same screen and is reached through the controller, so this
        // reference must not be used after it is gone.
        WholeBibleSearch &search = *c.search();
        QSignalSpy finished(&search, &WholeBibleSearch::finished);

        // Without a query the chip only switches the mode.
        c.toggleWholeBible();
        QVERIFY(c.wholeBible());
        QVERIFY(!search.searching());
        c.toggleWholeBible();

        // In the chapter the query filters; the chip searches it at once.
        c.setSearchText(QStringLiteral("Methuselah"));
        // Genesis 1 doesn't have the name, so the filter leaves no verse. In chapter mode an edit
        // stays with the filter and starts no search.
        QCOMPARE(c.verses()->count(), 0);
        QCOMPARE(search.started(), 0);
        c.toggleWholeBible();
        QCOMPARE(search.started(), 1);
        // running() is true once a search has started and pending() while a pause waits to start
        // one; searching() covers both.
        QVERIFY(search.running());
        QVERIFY(finished.wait(30000));
        QCOMPARE(search.results()->count(), 5);

        // Back to the chapter: no results, the query filters the verses again.
        c.setSearchText(QStringLiteral("light"));
        // In whole-Bible mode the edit above has begun a pause. Switching back has to stop it, or
        // a search would start later and list its hits behind the chapter.
        c.toggleWholeBible();
        QVERIFY(!c.wholeBible());
        QCOMPARE(search.results()->count(), 0);
        QVERIFY(!search.searching());
        // The same eight verses of Genesis 1 that chapterFilter() lists for "light".
        QCOMPARE(c.verses()->count(), 8);
        QVERIFY(!search.pending()); // the pause the edit started is cancelled
    }
};

// The clipboard needs a GUI application, and the signals waited for need an event loop on this
// thread. QTEST_MAIN creates the application object, of the GUI kind when the test is built with
// Qt Gui.
QTEST_MAIN(TestBibleTextLogic)
#include "test_bible_text_logic.moc"
