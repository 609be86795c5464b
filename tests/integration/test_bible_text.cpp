#include "importer/bible_import.h"
#include "platform/app_paths.h"
#include "scripture/book_table.h"
#include "scripture/fallback_library.h"
#include "scripture/usx_parser.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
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
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestBibleText : public QObject
{
    Q_OBJECT

private slots:
    void convertsUsfm()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("in")));
        writeFile(dir.filePath(QStringLiteral("in/41MAT.usfm")), fixtureBytes("MAT.usfm"));
        writeFile(dir.filePath(QStringLiteral("in/notes.txt")), "not a book");
        const BibleImportResult r = convertBible(dir.filePath(QStringLiteral("in")),
                                                 dir.filePath(QStringLiteral("out")));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.written, QStringList{QStringLiteral("MAT")});
        QCOMPARE(r.chapters, 2);
        const QByteArray usx = readAll(dir.filePath(QStringLiteral("out/MAT.usx")));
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

    void importTakesPrecedence()
    {
        test::TestEnv env;
        QTemporaryDir src;
        writeFile(src.filePath(QStringLiteral("MAT.usfm")), fixtureBytes("MAT.usfm"));
        QCOMPARE(runBibleImport(src.path()), 0);
        QVERIFY(QFile::exists(AppPaths::userAssetsDir() + QStringLiteral("/bible/MAT.usx")));
        QCOMPARE(QCoro::waitFor(parseUsxChapter(QStringLiteral("MAT"), 2)).first().text(),
                 QStringLiteral("Втора глава."));
        // A failed import keeps the text that was there.
        QCOMPARE(runBibleImport(src.filePath(QStringLiteral("missing"))), 1);
        QVERIFY(QFile::exists(AppPaths::userAssetsDir() + QStringLiteral("/bible/MAT.usx")));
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
        QCOMPARE(chapters, 1189);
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
        for (const BibleChapter &c : all) {
            if (c.id().startsWith(QLatin1String("PSA_")))
                psalms << c.chapterNumberFormatted();
            // Every display name leads back to its code.
            QCOMPARE(findBookCode(c.bookNameFormatted()).value_or(QString()), c.id().section(QLatin1Char('_'), 0, 0));
        }
        QCOMPARE(psalms.size(), 150);
        QCOMPARE(psalms.at(0), QStringLiteral("01"));
        QCOMPARE(psalms.at(98), QStringLiteral("99"));
        QCOMPARE(psalms.at(149), QStringLiteral("150"));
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
        writeFile(assets.filePath(QStringLiteral("bible/JUD.usx")),
                  "<usx><chapter number=\"1\" style=\"c\"/><chapter eid=\"JUD 1\"/><chapter number=\"3\"/></usx>");
        const QByteArray before = qgetenv("LUMORA_ASSETS_DIR");
        qputenv("LUMORA_ASSETS_DIR", assets.path().toUtf8());
        const QList<BibleChapter> all = buildFallbackBibleLibrarySync();
        qputenv("LUMORA_ASSETS_DIR", before);
        auto restore = qScopeGuard([&] { qputenv("LUMORA_ASSETS_DIR", before); });
        QCOMPARE(all.size(), 1189 - 1 + 2);
        qsizetype jonah = -1;
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all.at(i).id() == QLatin1String("JON_1"))
                jonah = i;
            QVERIFY(!all.at(i).id().startsWith(QLatin1String("OBA")));
        }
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
        QCOMPARE(countChaptersSync(QStringLiteral("OBA")), 0);
    }
};

QTEST_GUILESS_MAIN(TestBibleText)
#include "test_bible_text.moc"
