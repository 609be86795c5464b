/*
 * Checks the verse search at two levels: one book's XML searched directly, and the stream over all
 * shipped books. Hits are turned into strings such as "TST 1:1" by refs(), so expected results can
 * be written as plain lists. The stream is drained by collect(), a coroutine that the tests run to
 * its end with QCoro::waitFor.
 */
#include "scripture/bible_search.h"

#include <QTest>
#include <qcoro/qcorotask.h>

using namespace lumora;

namespace {

// The odd parts each serve a row of book_data(): a verse ahead of the first chapter, a footnote
// between two words, two verses that touch, a bridge of verses 4-5 with a line break and extra
// spaces in it, and a Kelvin sign (U+212A) in place of a K.
const char *kBook = R"(<usx version="3.0"><book code="TST" style="id"/>
<para style="p"><verse number="9" style="v" sid="TST 0:9"/>Before any chapter.<verse eid="TST 0:9"/></para>
<chapter number="1" style="c" sid="TST 1"/>
<para style="p"><verse number="1" style="v" sid="TST 1:1"/>God<note caller="+" style="f">hidden footnote words</note> created light.<verse eid="TST 1:1"/>
<verse number="2" style="v" sid="TST 1:2"/>The end of one<verse eid="TST 1:2"/><verse number="3" style="v" sid="TST 1:3"/>verse and another.<verse eid="TST 1:3"/></para>
<chapter eid="TST 1"/>
<chapter number="2" style="c" sid="TST 2"/>
<para style="p"><verse number="4-5" style="v" sid="TST 2:4-5"/>Love is   patient,
 love is kind.<verse eid="TST 2:4-5"/></para>
<para style="p"><verse number="6" style="v" sid="TST 2:6"/>A &#x212A;elvin sign and the love of a lovely day.<verse eid="TST 2:6"/></para>
<chapter eid="TST 2"/>
</usx>)";

// A verse whose words sit under `depth` nested character styles, followed by
// a footnote nested as deep: a hostile file, not a Bible text.
QByteArray deeplyNested(int depth)
{
    // With depth 2 the verse holds two char elements around "deep", then two notes around
    // "hidden", then " word". Outside the notes that reads "deep word".
    QByteArray xml = "<usx version=\"3.0\"><chapter number=\"1\" style=\"c\"/><para style=\"p\">"
                     "<verse number=\"1\" style=\"v\" sid=\"TST 1:1\"/>";
    xml += QByteArray("<char style=\"bd\">").repeated(depth) + "deep" + QByteArray("</char>").repeated(depth);
    xml += QByteArray("<note caller=\"+\" style=\"f\">").repeated(depth) + "hidden"
           + QByteArray("</note>").repeated(depth);
    xml += " word<verse eid=\"TST 1:1\"/></para></usx>";
    return xml;
}

QStringList refs(const QList<BibleVerseRef> &hits)
{
    // Book code, chapter and verse number, with 0 for a number the hit does not have, as the rows
    // of book_data() expect.
    QStringList out;
    for (const BibleVerseRef &h : hits)
        out << QStringLiteral("%1 %2:%3").arg(h.bookCode()).arg(h.chapter()).arg(h.verse());
    return out;
}

// The query is taken by value so that it lives in the coroutine's own frame across suspensions. A
// stopAfter of -1 never equals a size, so the stream is read to its end; 1 leaves the loop after
// the first portion.
QCoro::Task<QList<QStringList>> collect(QString query, int stopAfter)
{
    QList<QStringList> portions;
    QCORO_FOREACH (const QList<BibleVerseRef> &portion, searchAllBooksStream(query)) {
        portions.append(refs(portion));
        if (portions.size() == stopAfter)
            break;
    }
    co_return portions;
}

} // namespace

class TestBibleSearch : public QObject
{
    Q_OBJECT

private slots:
    void deepNestingCostsNoStack()
    {
        // A reader that called itself once per level would use up the stack at 200000 levels. The
        // second check shows that note text stays out of the search at this depth too.
        const QByteArray xml = deeplyNested(200000);
        QCOMPARE(refs(searchBookXml(QStringLiteral("TST"), xml, QStringLiteral("deep word"))),
                 QStringList{QStringLiteral("TST 1:1")});
        QVERIFY(searchBookXml(QStringLiteral("TST"), xml, QStringLiteral("hidden")).isEmpty());
    }

    void book_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("only in a footnote") << QStringLiteral("footnote") << QStringList{};
        // Verse 2 ends in "one" and verse 3 begins with "verse", so a hit here would mean that the
        // texts of two verses had been joined.
        QTest::newRow("across two verses") << QStringLiteral("one verse") << QStringList{};
        QTest::newRow("words on both sides of a note")
            << QStringLiteral("god created") << QStringList{QStringLiteral("TST 1:1")};
        // No chapter has begun yet, so the chapter is given as 0.
        QTest::newRow("before any chapter") << QStringLiteral("before any") << QStringList{QStringLiteral("TST 0:9")};
        // The bridge "4-5" is reported as verse 0. The query matches only once the line break and
        // space after "patient," have become a single space.
        QTest::newRow("collapsed whitespace, bridge")
            << QStringLiteral("patient, love") << QStringList{QStringLiteral("TST 2:0")};
        // The bridge contains "love " twice once lower-cased, yet it is listed once: a verse gives
        // one hit however often it matches.
        QTest::newRow("trailing space counts")
            << QStringLiteral("love ") << QStringList{QStringLiteral("TST 2:0"), QStringLiteral("TST 2:6")};
        QTest::newRow("without the space") << QStringLiteral("lovely") << QStringList{QStringLiteral("TST 2:6")};
        // The verse text is compared in lower case and the query as given, so a capital letter in
        // the query finds nothing. Callers have to lower-case it first.
        QTest::newRow("query is not lower-cased here") << QStringLiteral("Love") << QStringList{};
        QTest::newRow("kelvin sign lower-cases to k")
            << QStringLiteral("kelvin") << QStringList{QStringLiteral("TST 2:6")};
        QTest::newRow("nowhere") << QStringLiteral("melchizedek") << QStringList{};
    }

    void book()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QCOMPARE(refs(searchBookXml(QStringLiteral("TST"), QByteArray(kBook), query)), expected);
    }

    void hitText()
    {
        // The hit carries the verse in its original case with whitespace collapsed, not the
        // lower-cased form used for matching.
        const auto hits = searchBookXml(QStringLiteral("TST"), QByteArray(kBook), QStringLiteral("kind"));
        QCOMPARE(hits.size(), 1);
        QCOMPARE(hits.first().text(), QStringLiteral("Love is patient, love is kind."));
        // An unknown book code gives an empty result rather than an exception.
        QCOMPARE(QCoro::waitFor(_searchBook(QStringLiteral("XYZ"), QStringLiteral("a"))).size(), 0);
    }

    // Over the shipped text: portions per batch of 8 books, in canonical order.
    void streamOverShippedText()
    {
        // Batches without a hit yield no portion, which is why a search over all books gives just
        // three here.
        const QList<QStringList> portions = QCoro::waitFor(collect(QStringLiteral("melchizedek"), -1));
        QCOMPARE(portions.size(), 3); // Genesis, Psalms, Hebrews: three batches
        QCOMPARE(portions.at(0), QStringList{QStringLiteral("GEN 14:18")});
        QCOMPARE(portions.at(1), QStringList{QStringLiteral("PSA 110:4")});
        QCOMPARE(portions.at(2).size(), 9);
        QCOMPARE(portions.at(2).first(), QStringLiteral("HEB 5:6"));
        QCOMPARE(portions.at(2).last(), QStringLiteral("HEB 7:21"));
    }

    void consumerStops()
    {
        // Leaving the loop early drops the stream while later batches are still unread; the
        // coroutine must still end and keep the first portion.
        const QList<QStringList> portions = QCoro::waitFor(collect(QStringLiteral("melchizedek"), 1));
        QCOMPARE(portions.size(), 1);
        QCOMPARE(portions.first(), QStringList{QStringLiteral("GEN 14:18")});
    }
};

// waitFor needs an event loop but no display, so a core application is enough.
QTEST_GUILESS_MAIN(TestBibleSearch)
#include "test_bible_search.moc"
