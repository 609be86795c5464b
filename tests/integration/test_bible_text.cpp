/*
 * Turns USFM and OSIS sources into USX books and reads them back as verses, both through the
 * import calls and through the converter program. A typical test writes its source into a
 * temporary folder, converts or imports it, then compares the parsed chapters with short
 * number|text lines. Chapters are read in two ways, from bytes in hand or by book code from the
 * asset folders, and the two must agree. The later tests count chapters, which decides the length
 * and the serial numbers of the fallback list. Tests that write to the user folder make a TestEnv
 * before asking for a path.
 */
#include "importer/bible_import.h"
#include "log_capture.h"
#include "platform/app_paths.h"
#include "scripture/bible_search.h"
#include "scripture/book_table.h"
#include "scripture/fallback_library.h"
#include "scripture/usx_parser.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

using namespace lumora;

namespace {

// Small hand-written sources in tests/fixtures/bible.
QByteArray fixtureBytes(const char *name)
{
    QFile f(QStringLiteral(LUMORA_SOURCE_DIR "/tests/fixtures/bible/") + QLatin1String(name));
    // A fixture that cannot be opened gives empty bytes and no failure here. The test fails
    // further on, since importing nothing is an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes one line per verse, so that order and count are compared along with the words. A marker
// that joins verses, such as 2-3, comes out of the parser with number 0, so its line starts with a
// 0.
QStringList flatten(const QList<BibleVerse> &verses)
{
    QStringList out;
    for (const BibleVerse &v : verses)
        out << QString::number(v.number()) + QLatin1Char('|') + v.text();
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // QVERIFY in a helper leaves the helper only: the test is marked as failed, but the caller
    // goes on. Opening a file does not create folders, so the parent must exist already. The bytes
    // are flushed when f is destroyed on return, before the caller uses the path.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString userBook(const QString &code)
{
    return AppPaths::userAssetsDir() + QStringLiteral("/bible/") + code + QStringLiteral(".usx");
}

// The project's converter, as a user runs it: exit code and what it said.
QPair<int, QString> runConverter(const QString &source, const QString &outDir)
{
    QProcess p;
    p.start(QStringLiteral(LUMORA_BINARY_DIR "/tools/usx_convert/usx_convert"), {QStringLiteral("-o"), outDir, source});
    // Two minutes instead of the default 30 seconds, as some of the nested sources run to
    // megabytes. A converter that does not start, hangs or crashes gives -1, which cannot be taken
    // for the exit code 1 of a refused source.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return {-1, QString::fromUtf8(p.readAllStandardError())};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// Opens every element down to the text of Matthew 1:1 and leaves them open; kOsisTail closes the
// same five in reverse order. What is put between the two is the content of one verse, and the
// whole is well-formed if that content is.
const char *const kOsisHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<osis xmlns=\"http://www.bibletechnologies.net/2003/OSIS/namespace\">"
                              "<osisText osisIDWork=\"t\"><div type=\"book\" osisID=\"Matt\">"
                              "<chapter osisID=\"Matt.1\"><verse osisID=\"Matt.1.1\">";
const char *const kOsisTail = "</verse></chapter></div></osisText></osis>\n";

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills a
// table first, and the slot of the same name without that ending runs once for each row.
class TestBibleText : public QObject
{
    Q_OBJECT

private slots:
    void convertsUsfm()
    {
        QTemporaryDir dir;
        // Only the source folder is made here, because writeFile needs it. The output folder is
        // left for convertBible to create.
        QDir().mkpath(dir.filePath(QStringLiteral("in")));
        writeFile(dir.filePath(QStringLiteral("in/41MAT.usfm")), fixtureBytes("MAT.usfm"));
        writeFile(dir.filePath(QStringLiteral("in/notes.txt")), "not a book");
        const BibleImportResult r = convertBible(dir.filePath(QStringLiteral("in")),
                                                 dir.filePath(QStringLiteral("out")));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.written, QStringList{QStringLiteral("MAT")});
        QCOMPARE(r.chapters, 2);
        const QByteArray usx = readAll(dir.filePath(QStringLiteral("out/MAT.usx")));
        // Verses 2 and 3 share one marker, whose number and sid both carry the range. Read back
        // below, that marker is the entry with number 0, which is why the numbers run 1, 0, 4, 5.
        QVERIFY(usx.contains("<verse number=\"2-3\" style=\"v\" sid=\"MAT 1:2-3\"/>"));
        QVERIFY(usx.contains("<note caller=\"+\" style=\"f\"><char style=\"fr\">1:1 </char>"));
        QVERIFY(usx.contains("<chapter eid=\"MAT 1\"/>"));
        QCOMPARE(flatten(parseUsxChapterXml(usx, 1)),
                 (QStringList{QStringLiteral("1|Родословие на Исус Христос, син Давидов."),
                              QStringLiteral("0|Авраам роди Исаака; първи ред втори ред"), QStringLiteral("4|Текст с"),
                              QStringLiteral("5|Непознат знак.")}));
        QCOMPARE(flatten(parseUsxChapterXml(usx, 2)), QStringList{QStringLiteral("1|Втора глава.")});
    }

    void convertsOsis()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("bible.osis")), fixtureBytes("sample.osis"));
        // Here the source is a single file with more than one book. Psalms is written under its
        // code PSA, while the book outside the 66 is reported under its OSIS name, Tob. As one
        // book was written, the result is still a success.
        const BibleImportResult r = convertBible(dir.filePath(QStringLiteral("bible.osis")),
                                                 dir.filePath(QStringLiteral("out")));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.written, QStringList{QStringLiteral("PSA")});
        QCOMPARE(r.skipped, QStringList{QStringLiteral("Tob")});
        const QByteArray usx = readAll(dir.filePath(QStringLiteral("out/PSA.usx")));
        // The title stays before verse 1, outside its text.
        QVERIFY(usx.contains("<para style=\"d\">A Psalm.</para>"));
        QVERIFY(!usx.contains("Header text"));
        QCOMPARE(flatten(parseUsxChapterXml(usx, 3)),
                 (QStringList{QStringLiteral("1|Yahweh, how many are they."), QStringLiteral("0|Listed words."),
                              QStringLiteral("4|Last.")}));
    }

    // A heading between verses is a paragraph of its own style: neither the
    // verse before it nor a search hit. Verse text that goes on after a
    // heading stays text of its verse.
    void usfmHeadingsStandBetweenVerses()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("matthew.usfm"));
        // Verse 3 goes on after \q, and verse 4 is cut by the heading \s2 while its \bd style is
        // still open; the style closes after the heading, at \bd*. Headings also stand straight
        // after verse text and straight after \c, before any verse.
        writeFile(source, "\\id MAT\n\\c 1\n\\p\n\\v 3 Ред едно\n\\q ред две\n\\ms Голям раздел\n"
                          "\\mr (Матей 1-2)\n\\s1 Раздел\n\\r (Лука 3)\n\\p\n\\v 4 Четири \\bd удебелено\n"
                          "\\s2 Среден раздел\n\\p продължение\\bd* край.\n\\v 5 Пет.\n\\s Последен\n"
                          "\\c 2\n\\s Начало\n\\v 1 Втора.\n");
        const BibleImportResult r = convertBible(source, dir.filePath(QStringLiteral("out")));
        QVERIFY2(r.ok(), qPrintable(r.error));
        // Verses 3, 4 and 5 of chapter 1 and verse 1 of chapter 2 make four. Verse 4 counts once,
        // although the heading inside it makes the parser return two entries with that number.
        QCOMPARE(r.verses, 4);
        const QByteArray usx = readAll(dir.filePath(QStringLiteral("out/MAT.usx")));
        QCOMPARE(flatten(parseUsxChapterXml(usx, 1)),
                 (QStringList{QStringLiteral("3|Ред едно ред две"), QStringLiteral("4|Четири удебелено"),
                              QStringLiteral("4|продължение край."), QStringLiteral("5|Пет.")}));
        QCOMPARE(flatten(parseUsxChapterXml(usx, 2)), QStringList{QStringLiteral("1|Втора.")});
        for (const char *heading : {"<para style=\"ms\">Голям раздел\n</para>", "<para style=\"s1\">Раздел\n</para>",
                                    "<para style=\"r\">(Лука 3)\n</para>", "<para style=\"mr\">(Матей 1-2)\n</para>"})
            QVERIFY2(usx.contains(heading), heading);
        for (const char *query : {"раздел", "(лука", "(матей", "последен", "начало"})
            QVERIFY2(searchBookXml(QStringLiteral("MAT"), usx, QString::fromUtf8(query)).isEmpty(), query);
        // This query must hit in the same bytes; otherwise the empty results above could come from
        // a search that finds nothing at all.
        QCOMPARE(searchBookXml(QStringLiteral("MAT"), usx, QStringLiteral("ред две")).size(), 1);
    }

    // One file is told apart by its content, whatever its name.
    void importsOneFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("book"); // empty: the import fails
        QTest::newRow("USFM") << QStringLiteral("41MAT.usfm") << fixtureBytes("MAT.usfm") << QStringLiteral("MAT");
        QTest::newRow("USFM with a BOM, no suffix")
            << QStringLiteral("matthew") << "\xEF\xBB\xBF" + fixtureBytes("MAT.usfm") << QStringLiteral("MAT");
        // These bytes are not valid UTF-8, since \xC2 must be followed by a continuation byte and
        // \xF2 is none. The importer has to notice that and use the other encoding; the test reads
        // this row's verse back to see that the letters are right.
        QTest::newRow("USFM in Windows-1251")
            << QStringLiteral("mat.sfm")
            << QByteArray("\\id MAT\n\\c 2\n\\p\n\\v 1 \xC2\xF2\xEE\xF0\xE0 \xE3\xEB\xE0\xE2\xE0.\n")
            << QStringLiteral("MAT");
        QTest::newRow("OSIS named like USFM")
            << QStringLiteral("bible.usfm") << fixtureBytes("sample.osis") << QStringLiteral("PSA");
        QTest::newRow("OSIS with a BOM") << QStringLiteral("bible.xml") << "\xEF\xBB\xBF" + fixtureBytes("sample.osis")
                                         << QStringLiteral("PSA");
        QTest::newRow("neither") << QStringLiteral("notes.txt") << QByteArray("Просто текст.\n") << QString();
        // The markup is sound, yet the only book is outside the 66, so there is nothing to write.
        // That is a failed import, unlike a source where such a book is skipped beside one that is
        // written.
        QTest::newRow("USFM of a book outside the 66")
            << QStringLiteral("tob.usfm") << QByteArray("\\id TOB\n\\c 1\n\\p\n\\v 1 Товит.\n") << QString();
        QTest::newRow("empty") << QStringLiteral("empty.usfm") << QByteArray() << QString();
    }

    void importsOneFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, book);
        // Every row needs a user folder with nothing in it: a failing row checks that no bible
        // folder came into being, and a good row that it holds one file and no other.
        test::TestEnv env;
        QTemporaryDir src;
        writeFile(src.filePath(name), content);
        test::startCapture();
        const int exitCode = runBibleImport(src.filePath(name));
        test::stopCapture();
        if (book.isEmpty()) {
            QCOMPARE(exitCode, 1);
            QVERIFY(test::capturedLog().join(QLatin1Char('\n')).contains(QLatin1String("[Import] failed: ")));
            QVERIFY(!QFileInfo::exists(AppPaths::userAssetsDir() + QStringLiteral("/bible")));
            return;
        }
        QCOMPARE(exitCode, 0);
        QCOMPARE(QDir(AppPaths::userAssetsDir() + QStringLiteral("/bible")).entryList(QDir::Files),
                 QStringList{book + QStringLiteral(".usx")});
        // A wrong decoding would still give a MAT.usx, so this row has its text compared as well.
        if (name == QLatin1String("mat.sfm"))
            QCOMPARE(flatten(QCoro::waitFor(parseUsxChapter(QStringLiteral("MAT"), 2))),
                     QStringList{QStringLiteral("1|Втора глава.")});
    }

    // Nesting no Bible text has ends the import with a clear error and a
    // non-zero exit; the text imported before stays.
    void hostileNestingFailsWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("source");
        const QByteArray usfm = "\\id MAT\n\\c 1\n\\p\n\\v 1 ";
        QTest::newRow("400,000 nested styles")
            << QStringLiteral("bd.usfm") << usfm + QByteArray("\\bd x").repeated(400000) + "\\bd*\n";
        QTest::newRow("100,000 nested notes")
            << QStringLiteral("f.usfm") << usfm + QByteArray("\\f + \\ft a").repeated(100000) + "\\f*\n";
        // Each turn opens a style and starts the next verse without closing it, from verse 2 to
        // 2999, which leaves 2998 styles open. A new verse does not end the nesting, so the depth
        // grows although each verse opens just one.
        QByteArray perVerse = usfm;
        for (int v = 2; v < 3000; ++v)
            perVerse += "\\bd x\n\\v " + QByteArray::number(v) + " ";
        QTest::newRow("a style left open in every verse") << QStringLiteral("open.usfm") << perVerse + "\\bd*\n";
        // Every tag is closed, so the XML is well-formed and its depth is the only ground for
        // refusing it.
        QTest::newRow("1,000,000 nested OSIS hi") << QStringLiteral("bible.osis")
                                                  << kOsisHead + QByteArray("<hi type=\"bold\">").repeated(1000000)
                                                         + "x" + QByteArray("</hi>").repeated(1000000) + kOsisTail;
    }

    void hostileNestingFailsWhole()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, source);
        test::TestEnv env;
        QTemporaryDir good;
        writeFile(good.filePath(QStringLiteral("MAT.usfm")), fixtureBytes("MAT.usfm"));
        // A good import comes first, so that there is text to lose. Its bytes are kept for the
        // comparison after the refused one.
        QCOMPARE(runBibleImport(good.path()), 0);
        const QByteArray before = readAll(userBook(QStringLiteral("MAT")));

        QTemporaryDir bad;
        writeFile(bad.filePath(name), source);
        test::startCapture();
        QCOMPARE(runBibleImport(bad.filePath(name)), 1);
        test::stopCapture();
        const QString log = test::capturedLog().join(QLatin1Char('\n'));
        // A missing source also ends with exit code 1; the message shows that this one was refused
        // for its nesting.
        QVERIFY2(log.contains(QLatin1String("nested deeper than 16 levels")), qPrintable(log));
        QCOMPARE(readAll(userBook(QStringLiteral("MAT"))), before);

        const auto [exitCode, said] = runConverter(bad.filePath(name), bad.filePath(QStringLiteral("out")));
        QCOMPARE(exitCode, 1);
        QVERIFY2(said.contains(QLatin1String("nested deeper than 16 levels")), qPrintable(said));
    }

    void importTakesPrecedence()
    {
        test::TestEnv env;
        QTemporaryDir src;
        writeFile(src.filePath(QStringLiteral("MAT.usfm")), fixtureBytes("MAT.usfm"));
        QCOMPARE(runBibleImport(src.path()), 0);
        QVERIFY(QFile::exists(AppPaths::userAssetsDir() + QStringLiteral("/bible/MAT.usx")));
        // The shipped text has a Matthew too, so the book exists in two places. Getting the
        // fixture's words back means that the user's copy is looked up first.
        QCOMPARE(QCoro::waitFor(parseUsxChapter(QStringLiteral("MAT"), 2)).first().text(),
                 QStringLiteral("Втора глава."));
        // A failed import keeps the text that was there.
        QCOMPARE(runBibleImport(src.filePath(QStringLiteral("missing"))), 1);
        QVERIFY(QFile::exists(AppPaths::userAssetsDir() + QStringLiteral("/bible/MAT.usx")));
        // So does one that follows an import stopped between swapping the
        // old text out and the new one in.
        QVERIFY(QDir().rename(AppPaths::userAssetsDir() + QStringLiteral("/bible"),
                              AppPaths::userAssetsDir() + QStringLiteral("/bible.old")));
        // The source is missing, so this import has nothing of its own to bring in. It must still
        // notice that bible.old stands without a bible folder beside it and rename it back before
        // it gives up.
        QCOMPARE(runBibleImport(src.filePath(QStringLiteral("missing"))), 1);
        QVERIFY(QFile::exists(AppPaths::userAssetsDir() + QStringLiteral("/bible/MAT.usx")));
        QVERIFY(!QFileInfo::exists(AppPaths::userAssetsDir() + QStringLiteral("/bible.old")));
    }

    // A chapter is read out of its book without parsing the rest of the
    // book; what is read must be exactly what the whole book gives.
    void everyPsalmAsInTheWholeBook()
    {
        test::TestEnv env;
        const QByteArray book = readAll(AppPaths::findAsset(QStringLiteral("bible/PSA.usx")));
        QVERIFY(!book.isEmpty());
        for (int c = 1; c <= 150; ++c) {
            const QList<BibleVerse> whole = parseUsxChapterXml(book, c);
            // Two empty lists would compare as equal, so the whole-book result must be shown to
            // have verses first.
            QVERIFY(!whole.isEmpty());
            QCOMPARE(flatten(QCoro::waitFor(parseUsxChapter(QStringLiteral("PSA"), c))), flatten(whole));
        }
    }

    // Books laid out otherwise than the shipped text (an imported one, say)
    // read as whole books do.
    void chapterOfAnyLayout_data()
    {
        QTest::addColumn<QByteArray>("usx");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QStringList>("expected");
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<usx version=\"3.0\">\n"
                                "<book code=\"OBA\" style=\"id\"></book>\n";
        const auto chapter = [](int n, const char *text) {
            return "<chapter number=\"" + QByteArray::number(n) + "\" style=\"c\" sid=\"OBA " + QByteArray::number(n)
                   + "\"/>\n<para style=\"p\"><verse number=\"1\" style=\"v\" sid=\"OBA " + QByteArray::number(n)
                   + ":1\"/>" + text + "<verse eid=\"OBA " + QByteArray::number(n)
                   + ":1\"/></para>\n<chapter eid=\"OBA " + QByteArray::number(n) + "\"/>\n";
        };
        const QByteArray numbered = head + chapter(1, "Едно.") + chapter(10, "Десет.") + chapter(11, "Единадесет.")
                                    + "</usx>\n";
        QTest::newRow("chapter 1 beside 10 and 11") << numbered << 1 << QStringList{QStringLiteral("1|Едно.")};
        QTest::newRow("chapter 10 beside 1 and 11") << numbered << 10 << QStringList{QStringLiteral("1|Десет.")};
        QTest::newRow("the book's last chapter") << numbered << 11 << QStringList{QStringLiteral("1|Единадесет.")};
        QTest::newRow("a chapter the book lacks") << numbered << 2 << QStringList{};
        // Chapter 1 stands before and after chapter 2. Both stretches belong to the answer, in
        // file order, so reading cannot stop at the first end marker. Each entry keeps its own
        // verse number 1.
        QTest::newRow("a chapter given twice")
            << head + chapter(1, "Едно.") + chapter(2, "Две.") + chapter(1, "Пак едно.") + chapter(3, "Три.")
                   + "</usx>\n"
            << 1 << QStringList{QStringLiteral("1|Едно."), QStringLiteral("1|Пак едно.")};
        // Markers inside the paragraphs, with single quotes and no end
        // markers: the stretch between two of them is no document.
        QTest::newRow("markers inside paragraphs")
            << head
                   + "<para style='p'><chapter number='1' style='c'/><verse number='1' style='v' sid='OBA 1:1'/>"
                     "Първа.<verse eid='OBA 1:1'/></para>\n<para style='p'><chapter number='2' style='c'/>"
                     "<verse number='1' style='v' sid='OBA 2:1'/>Втора.<verse eid='OBA 2:1'/></para>\n"
                     "<para style='p'><chapter number='3' style='c'/><verse number='1' style='v' sid='OBA 3:1'/>"
                     "Трета.<verse eid='OBA 3:1'/></para>\n</usx>\n"
            << 2 << QStringList{QStringLiteral("1|Втора.")};
    }
    void chapterOfAnyLayout()
    {
        QFETCH(QByteArray, usx);
        QFETCH(int, chapter);
        QFETCH(QStringList, expected);
        test::TestEnv env;
        QVERIFY(QDir().mkpath(AppPaths::userAssetsDir() + QStringLiteral("/bible")));
        writeFile(userBook(QStringLiteral("OBA")), usx);
        // The same expectation holds for both routes: by code, where the file is looked up on
        // disk, and from the bytes of the whole book.
        QCOMPARE(flatten(QCoro::waitFor(parseUsxChapter(QStringLiteral("OBA"), chapter))), expected);
        QCOMPARE(flatten(parseUsxChapterXml(usx, chapter)), expected);
    }

    void shippedText()
    {
        const QStringList &codes = canonicalBookCodes();
        int chapters = 0;
        for (const QString &code : codes) {
            const QString path = AppPaths::findAsset(QStringLiteral("bible/") + code + QStringLiteral(".usx"));
            QVERIFY2(!path.isEmpty(), qPrintable(code));
            const QByteArray xml = readAll(path);
            const int count = countChaptersSync(code);
            QVERIFY(count > 0);
            for (int c = 1; c <= count; ++c)
                QVERIFY2(!parseUsxChapterXml(xml, c).isEmpty(), qPrintable(QStringLiteral("%1 %2").arg(code).arg(c)));
            chapters += count;
        }
        // The 66 books have 1189 chapters between them. A count too low for one book would pass
        // the loop, which visits only the chapters counted, and is caught by the sum.
        QCOMPARE(chapters, 1189);
        // The loop shows that no book is missing; this shows that there is no file beyond the 66.
        QCOMPARE(QDir(AppPaths::assetsDir() + QStringLiteral("/bible")).entryList({QStringLiteral("*.usx")}).size(),
                 66);
    }

    void fallbackLibrary()
    {
        const QList<BibleChapter> all = QCoro::waitFor(buildFallbackBibleLibrary());
        QCOMPARE(all.size(), 1189);
        QCOMPARE(all.first().id(), QStringLiteral("GEN_1"));
        QCOMPARE(all.first().displayName(), QStringLiteral("0001_Битие_01"));
        QCOMPARE(all.last().id(), QStringLiteral("REV_22"));
        QCOMPARE(all.last().serialNumber(), QStringLiteral("1189"));
        QCOMPARE(all.last().displayName(), QStringLiteral("1189_Откровение_22"));
        QCOMPARE(all.last().pCloudFileId(), -1);
        QStringList psalms;
        // The code is the part of an id before the underscore, GEN in GEN_1. A name that leads to
        // no code becomes an empty string and fails the comparison.
        for (const BibleChapter &c : all) {
            if (c.id().startsWith(QLatin1String("PSA_")))
                psalms << c.chapterNumberFormatted();
            // Every display name leads back to its code.
            QCOMPARE(findBookCode(c.bookNameFormatted()).value_or(QString()), c.id().section(QLatin1Char('_'), 0, 0));
        }
        // Two digits are a minimum and not a fixed width: 1 is padded to 01, and 150 keeps its
        // three digits. Positions count from 0, so at(98) is Psalm 99.
        QCOMPARE(psalms.size(), 150);
        QCOMPARE(psalms.at(0), QStringLiteral("01"));
        QCOMPARE(psalms.at(98), QStringLiteral("99"));
        QCOMPARE(psalms.at(149), QStringLiteral("150"));
    }

    // A chapter number no book reaches would make the list endless.
    void chaptersBeyondAnyBookAreSkipped()
    {
        test::TestEnv env;
        QDir().mkpath(AppPaths::userAssetsDir() + QStringLiteral("/bible"));
        // Of the five markers, 1 and 3 are within reach. 151 is one more than the longest book
        // has, 2000000000 still fits an int and 99999999999 does not, so the limit is tried at its
        // edge and past the range of the type.
        writeFile(userBook(QStringLiteral("JUD")),
                  "<usx><chapter number=\"1\"/><chapter number=\"2000000000\"/><chapter number=\"151\"/>"
                  "<chapter number=\"99999999999\"/><chapter number=\"3\"/></usx>");
        test::startCapture();
        // The count is the highest number accepted, not the number of markers: 1 and 3 give 3.
        QCOMPARE(countChaptersSync(QStringLiteral("JUD")), 3);
        test::stopCapture();
        QCOMPARE(test::capturedLog().size(), 3);
        for (const QString &line : test::capturedLog())
            QVERIFY2(line.startsWith(QLatin1String("[Bible] JUD: chapter "))
                         && line.endsWith(QLatin1String("is beyond any book's length; skipped")),
                     qPrintable(line));
        const QList<BibleChapter> all = buildFallbackBibleLibrarySync();
        // Jude has one chapter in the shipped text and three in the file above, so the list has
        // 1191 entries. Revelation follows Jude and stays last.
        QCOMPARE(all.size(), 1189 - 1 + 3);
        QCOMPARE(all.last().id(), QStringLiteral("REV_22"));
    }

    void fallbackWithoutABook()
    {
        // A copy of the shipped books without Obadiah; a gap in a book's
        // chapter numbers still counts to the last.
        QTemporaryDir assets;
        const QString shipped = AppPaths::assetsDir();
        QDir().mkpath(assets.filePath(QStringLiteral("bible")));
        for (const QString &code : canonicalBookCodes()) {
            if (code != QLatin1String("OBA"))
                QVERIFY(QFile::copy(shipped + QStringLiteral("/bible/") + code + QStringLiteral(".usx"),
                                    assets.filePath(QStringLiteral("bible/") + code + QStringLiteral(".usx"))));
        }
        // Overwrites the copied Jude. The middle marker has only an eid, which ends a chapter, so
        // the numbers found are 1 and 3.
        writeFile(assets.filePath(QStringLiteral("bible/JUD.usx")),
                  "<usx><chapter number=\"1\" style=\"c\"/><chapter eid=\"JUD 1\"/><chapter number=\"3\"/></usx>");
        // The variable belongs to the whole process. It is put back right after the list is built,
        // because the full list needed further down must come from the usual folder.
        const QByteArray before = qgetenv("LUMORA_ASSETS_DIR");
        qputenv("LUMORA_ASSETS_DIR", assets.path().toUtf8());
        const QList<BibleChapter> all = buildFallbackBibleLibrarySync();
        qputenv("LUMORA_ASSETS_DIR", before);
        // Takes effect however the test is left. The variable is changed once more near the end,
        // and without this it would go on naming a temporary folder that has been deleted.
        auto restore = qScopeGuard([&] { qputenv("LUMORA_ASSETS_DIR", before); });
        // Obadiah's single chapter is gone and Jude has grown from one chapter to three, which
        // gives 1190.
        QCOMPARE(all.size(), 1189 - 1 + 2);
        qsizetype jonah = -1;
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all.at(i).id() == QLatin1String("JON_1"))
                jonah = i;
            QVERIFY(!all.at(i).id().startsWith(QLatin1String("OBA")));
        }
        // Jonah must be found and must not come first, since the entry before it is read next.
        QVERIFY(jonah > 0);
        QCOMPARE(all.at(jonah - 1).id(), QStringLiteral("AMO_9"));
        // Jonah 1 takes the serial number that Obadiah 1 has in the full list.
        QString obadiahSerial;
        for (const BibleChapter &c : buildFallbackBibleLibrarySync()) {
            if (c.id() == QLatin1String("OBA_1"))
                obadiahSerial = c.serialNumber();
        }
        QCOMPARE(all.at(jonah).serialNumber(), obadiahSerial);
        qputenv("LUMORA_ASSETS_DIR", assets.path().toUtf8());
        // A book without a file counts as zero chapters.
        QCOMPARE(countChaptersSync(QStringLiteral("OBA")), 0);
    }
};

// Gives the tests a QCoreApplication, whose event loop QCoro::waitFor needs. The moc output is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestBibleText)
#include "test_bible_text.moc"
