/*
 * Feeds USX text to the chapter parser and compares the verses as short strings, then tests the
 * asynchronous reader that finds a book by its code, and the lookup from written book names to
 * codes. The XML is built in memory or, for the user's copy of a book, written below the data
 * folder, which needs a live TestEnv. The name tests go in two steps: findBookCode is checked on
 * what users may type, and _normalizeBookName on the exact spelling it gives.
 */
#include "scripture/book_table.h"
#include "scripture/usx_parser.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <qcoro/qcorotask.h>

using namespace lumora;

namespace {

// Two chapters in USX 3 form: a footnote inside verse 3, a bridge, a heading
// between verses, a poetry verse spanning two paragraphs.
const char *kBook = R"(<?xml version="1.0" encoding="utf-8"?>
<usx version="3.0">
<book code="TST" style="id">Test</book>
<chapter number="1" style="c" sid="TST 1"/>
<para style="s1">A heading</para>
<para style="p"><verse number="1" style="v" sid="TST 1:1"/>In the <char style="nd">beginning</char>
   was it.<verse eid="TST 1:1"/> <verse number="2" style="v" sid="TST 1:2"/>Second &amp; verse.<verse eid="TST 1:2"/></para>
<para style="q1"><verse number="3" style="v" sid="TST 1:3"/>Words before<note caller="+" style="f"><char style="ft">note <char style="fq">text</char></char></note> and after</para>
<para style="q2">the line.<verse eid="TST 1:3"/></para>
<para style="p"><verse number="4-5" style="v" sid="TST 1:4-5"/>A bridge.<verse eid="TST 1:4-5"/></para>
<chapter eid="TST 1"/>
<chapter number="2" style="c" sid="TST 2"/>
<para style="p"><verse number="1" style="v" sid="TST 2:1"/>Lost verse <verse number="2" style="v" sid="TST 2:2"/>Kept verse.<verse eid="TST 2:2"/><verse number="3" style="v" sid="TST 2:3"/>   <verse eid="TST 2:3"/></para>
<chapter eid="TST 2"/>
</usx>
)";

// The older milestone form: verse markers without sid and eid.
const char *kOldForm = R"(<usx version="2.0"><chapter number="1" style="c"/>
<para style="p"><verse number="1" style="v"/>Old text.</para></usx>)";

// Turns each verse into "number|text", so a mismatch prints readably and number, text and order
// are compared together. A bridge such as 4-5 shows up with the number 0.
QStringList flatten(const QList<BibleVerse> &verses)
{
    QStringList out;
    for (const BibleVerse &v : verses)
        out << QString::number(v.number()) + QLatin1Char('|') + v.text();
    return out;
}

// A verse whose words sit under `depth` nested character styles, followed by
// a footnote nested as deep: a hostile file, not a Bible text.
QByteArray deeplyNested(int depth)
{
    // The verse is well formed at any depth: each opening tag is matched, and the verse closes
    // after the notes. Only "deep" and " word" are verse text; "hidden" lies inside the notes.
    QByteArray xml = "<usx version=\"3.0\"><chapter number=\"1\" style=\"c\"/><para style=\"p\">"
                     "<verse number=\"1\" style=\"v\" sid=\"TST 1:1\"/>";
    xml += QByteArray("<char style=\"bd\">").repeated(depth) + "deep" + QByteArray("</char>").repeated(depth);
    xml += QByteArray("<note caller=\"+\" style=\"f\">").repeated(depth) + "hidden"
           + QByteArray("</note>").repeated(depth);
    xml += " word<verse eid=\"TST 1:1\"/></para></usx>";
    return xml;
}

// Places a book where the reader looks for the user's copy. The folder comes from LUMORA_DATA_DIR,
// so the caller creates its TestEnv first. The file is closed on return and can be read straight
// away.
void writeUserBook(const QString &code, const QByteArray &xml)
{
    const QString dir = QStringLiteral("%1/assets/bible").arg(qEnvironmentVariable("LUMORA_DATA_DIR"));
    QDir().mkpath(dir);
    QFile f(dir + QLatin1Char('/') + code + QStringLiteral(".usx"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xml);
}

} // namespace

class TestUsxParser : public QObject
{
    Q_OBJECT

private slots:
    void chapter_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QStringList>("expected");
        const QByteArray book(kBook);
        // In chapter 1 the line break and indent inside verse 1 shrink to one space, the note in
        // verse 3 vanishes, and its two paragraphs join with one space. The heading belongs to no
        // verse and is left out.
        QTest::newRow("footnote, heading, poetry, bridge")
            << book << 1
            << QStringList{QStringLiteral("1|In the beginning was it."), QStringLiteral("2|Second & verse."),
                           QStringLiteral("3|Words before and after the line."), QStringLiteral("0|A bridge.")};
        // Verse 1 has no end marker before verse 2 starts, so its words are discarded and not
        // added to verse 2. Verse 3 is closed but holds only spaces.
        QTest::newRow("unclosed verse dropped, empty verse skipped")
            << book << 2 << QStringList{QStringLiteral("2|Kept verse.")};
        QTest::newRow("chapter past the end") << book << 3 << QStringList{};
        QTest::newRow("chapter zero") << book << 0 << QStringList{};
        // A verse is delivered when its end marker arrives. This form has none, so the result is
        // empty although the text is there.
        QTest::newRow("older milestone form") << QByteArray(kOldForm) << 1 << QStringList{};
        // The input stops inside an open paragraph; the caller gets an empty list.
        QTest::newRow("malformed xml") << QByteArray("<usx><chapter number=\"1\"/><para>") << 1 << QStringList{};
    }

    void chapter()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, chapter);
        QFETCH(QStringList, expected);
        QCOMPARE(flatten(parseUsxChapterXml(xml, chapter)), expected);
    }

    void deepNestingCostsNoStack()
    {
        // With 200000 levels, a parser that called itself once per element could run out of stack.
        // The expected text also shows that all nested notes were skipped and the words around
        // them kept.
        QCOMPARE(flatten(parseUsxChapterXml(deeplyNested(200000), 1)), QStringList{QStringLiteral("1|deep word")});
    }

    // The asynchronous reader goes through the asset folders: the user's
    // imported copy wins over the shipped book, and bad codes read nothing.
    void readsAssetsUserCopyFirst()
    {
        test::TestEnv env;
        QByteArray mine(kBook);
        // One changed word tells the user's copy apart from any other book with the code GEN.
        mine.replace("Kept verse.", "Imported verse.");
        writeUserBook(QStringLiteral("GEN"), mine);
        // waitFor runs an event loop until the task is done, so the slot itself can stay an
        // ordinary function.
        const auto verses = QCoro::waitFor(parseUsxChapter(QStringLiteral("GEN"), 2));
        QCOMPARE(flatten(verses), QStringList{QStringLiteral("2|Imported verse.")});
        QCOMPARE(QCoro::waitFor(parseUsxChapter(QStringLiteral("XYZ"), 1)).size(), 0);
        // Joined into a path, this code would lead back to the GEN file just written, which has a
        // chapter 2. An empty result therefore means the code was refused, not that the file was
        // missing.
        QCOMPARE(QCoro::waitFor(parseUsxChapter(QStringLiteral("../bible/GEN"), 2)).size(), 0);
    }

    void shippedPsalm()
    {
        const auto verses = QCoro::waitFor(parseUsxChapter(QStringLiteral("PSA"), 119));
        // Psalm 119 has 176 verses, the most of any chapter, so a lost, doubled or merged verse
        // shows in the count.
        QCOMPARE(verses.size(), 176);
        QCOMPARE(verses.first().number(), 1);
        QCOMPARE(verses.last().number(), 176);
        for (const BibleVerse &v : verses)
            QVERIFY(!v.text().contains(QLatin1Char('\n')) && v.text() == v.text().trimmed());
    }

    void bookTable()
    {
        // The namespace is needed: the bare name would find this slot and not the free function.
        QCOMPARE(lumora::bookTable().size(), 108);
        const QStringList &codes = canonicalBookCodes();
        QCOMPARE(codes.size(), 66);
        QCOMPARE(codes.first(), QStringLiteral("GEN"));
        // Positions 38 and 39 are where the Old Testament ends and the New begins, so these checks
        // fix the order as well as the count of 66.
        QCOMPARE(codes.at(38), QStringLiteral("MAL"));
        QCOMPARE(codes.at(39), QStringLiteral("MAT"));
        QCOMPARE(codes.last(), QStringLiteral("REV"));
    }

    void findBookCode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code"); // empty: none
        QTest::newRow("1Царе") << QStringLiteral("1Царе") << QStringLiteral("1SA");
        QTest::newRow("1 царе") << QStringLiteral("1 царе") << QStringLiteral("1SA");
        QTest::newRow("Първо царе") << QStringLiteral("Първо царе") << QStringLiteral("1SA");
        // In this naming the books of Samuel are the first two of four Царе, so 3 becomes 1KI and
        // 4 becomes 2KI. Carrying the digit over unchanged would be wrong.
        QTest::newRow("3 Царе") << QStringLiteral("3 Царе") << QStringLiteral("1KI");
        QTest::newRow("4Царе") << QStringLiteral("4Царе") << QStringLiteral("2KI");
        QTest::newRow("Плачът на Йеремия") << QStringLiteral("Плачът на Йеремия") << QStringLiteral("LAM");
        QTest::newRow("Песен на пестните") << QStringLiteral("Песен на пестните") << QStringLiteral("SNG");
        // A chapter number after the name does not get in the way of the match.
        QTest::newRow("Псалом 23") << QStringLiteral("Псалом 23") << QStringLiteral("PSA");
        QTest::newRow("Йоаново") << QStringLiteral("Йоаново") << QStringLiteral("JHN");
        // Part of a name is enough, and with no leading number it resolves to the first of the two
        // letters.
        QTest::newRow("коринт") << QStringLiteral("коринт") << QStringLiteral("1CO");
        QTest::newRow("2Петрово padded") << QStringLiteral("  2Петрово ") << QStringLiteral("2PE");
        QTest::newRow("Енох") << QStringLiteral("Енох") << QString();
        QTest::newRow("spaces only") << QStringLiteral("   ") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void findBookCode()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        const std::optional<QString> got = lumora::findBookCode(name);
        // No match is folded into an empty string to fit the table, where an empty code stands for
        // none.
        QCOMPARE(got.value_or(QString()), code);
    }

    void normalize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("digits then cyrillic") << QStringLiteral(" 1Царе ") << QStringLiteral("1 царе");
        // The whole run of digits is kept together: the space goes between 12 and abc, not after
        // the 1.
        QTest::newRow("several digits, latin") << QStringLiteral("12abc") << QStringLiteral("12 abc");
        QTest::newRow("space already") << QStringLiteral("1 Царе") << QStringLiteral("1 царе");
        QTest::newRow("only at the start") << QStringLiteral("Царе1царе") << QStringLiteral("царе1царе");
        // The letter ё is U+0451, outside the unbroken block from а to я, and gets no space after
        // the digit. Widening the letters that count would change this result.
        QTest::newRow("digit then other letter") << QStringLiteral("1ёж") << QStringLiteral("1ёж");
    }

    void normalize()
    {
        QFETCH(QString, name);
        QFETCH(QString, normalized);
        QCOMPARE(_normalizeBookName(name), normalized);
    }
};

QTEST_GUILESS_MAIN(TestUsxParser)
#include "test_usx_parser.moc"
