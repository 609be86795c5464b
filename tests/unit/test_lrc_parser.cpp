/*
 * Follows verse timing from LRC text to the verse shown at a playback position. parseLrc turns
 * lines such as "[01:02.5]12 text" into a map from verse number to start in seconds, and
 * loadVerseTimings fills the same map from a file. currentVerseIndex takes that map together with
 * the verse list and falls back on the duration when the map is empty. Verse numbers start at 1
 * but the index it returns starts at 0.
 */
#include "scripture/lrc_parser.h"
#include "scripture/usx_parser.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace lumora;

namespace {

// Verse number n sits at index n - 1, which is how the expected indexes below are to be read.
QList<BibleVerse> versesNumbered(int count)
{
    QList<BibleVerse> out;
    for (int i = 1; i <= count; ++i)
        out.append(BibleVerse(i, QStringLiteral("v%1").arg(i)));
    return out;
}

} // namespace

class TestLrcParser : public QObject
{
    Q_OBJECT

private slots:
    // The verses and seconds columns run in parallel, with the verses in ascending order because
    // that is how the map returns its keys.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("verses");
        QTest::addColumn<QList<double>>("seconds");
        QTest::newRow("minutes and fraction")
            << QStringLiteral("[01:02.5]12 And God said\n") << QList<int>{12} << QList<double>{62.5};
        // A verse number must be followed by whitespace on its own line. The "2" here meets the
        // line end at once, while in the next row the carriage return after "7" is enough.
        QTest::newRow("line ending after the number is skipped")
            << QStringLiteral("[00:01.0]1 One\n[00:05.0]2\n[00:09]3 Three") << QList<int>{1, 3}
            << QList<double>{1.0, 9.0};
        QTest::newRow("carriage return is whitespace")
            << QStringLiteral("[00:04.25]7\r\n") << QList<int>{7} << QList<double>{4.25};
        QTest::newRow("last duplicate wins")
            << QStringLiteral("[00:03.0]4 a\n[00:08.0]4 b\n") << QList<int>{4} << QList<double>{8.0};
        // Only the last line counts. The others have no time, nothing at all, no verse number,
        // text before the bracket, or a dot without digits after it. A single minute digit is
        // fine.
        QTest::newRow("tags, blanks, no number, not anchored")
            << QStringLiteral("[ti:Genesis 1]\n\n[00:02.0] text\n x[00:03.0]5 y\n[00:04.]6 z\n[0:10]9 ok")
            << QList<int>{9} << QList<double>{10.0};
        // 35791395 * 60 is 2147483700, just above the int limit of 2147483647, so the seconds must
        // not be computed in int.
        QTest::newRow("minutes whose seconds pass the range of an int")
            << QStringLiteral("[99999999:00]1 a\n[35791395:00.5]2 b\n") << QList<int>{1, 2}
            << QList<double>{5999999940.0, 2147483700.5};
        QTest::newRow("minutes beyond an int are skipped")
            << QStringLiteral("[99999999999:00]1 a\n[00:01]2 b\n") << QList<int>{2} << QList<double>{1.0};
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, verses);
        QFETCH(QList<double>, seconds);
        const VerseTimings t = parseLrc(text);
        // Comparing all the keys also catches entries that should have been skipped.
        QCOMPARE(t.keys(), verses);
        for (qsizetype i = 0; i < verses.size(); ++i)
            QCOMPARE(t.value(verses.at(i)), seconds.at(i));
    }

    void loadsAssetUserCopyFirst()
    {
        test::TestEnv env;
        const QString dir = env.dataDir() + QStringLiteral("/assets/lrc");
        QDir().mkpath(dir);
        QFile f(dir + QStringLiteral("/PSA_119.lrc"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[00:00.0]1 a\n[00:07.5]2 b\n");
        // Closing flushes the text to disk before the loader opens the file.
        f.close();
        const VerseTimings t = QCoro::waitFor(loadVerseTimings(QStringLiteral("PSA"), 119));
        QCOMPARE(t.size(), 2);
        QCOMPARE(t.value(2), 7.5);
        // A chapter without a file gives empty timings and no error, and so does a book code with
        // a path in it.
        QVERIFY(QCoro::waitFor(loadVerseTimings(QStringLiteral("PSA"), 120)).isEmpty());
        QVERIFY(QCoro::waitFor(loadVerseTimings(QStringLiteral("../x"), 1)).isEmpty());
    }

    void currentVerse_data()
    {
        QTest::addColumn<int>("verseCount");
        QTest::addColumn<QString>("lrc");
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("expected");
        const QString three = QStringLiteral("[00:00]1 a\n[00:07.5]2 b\n[00:15]3 c\n");
        // Starts are compared with the position plus 0.35 s: 7.1 gives 7.45, still before verse 2
        // at 7.5, while 7.2 gives 7.55 and moves on to index 1.
        QTest::newRow("timed, 7.1 s") << 3 << three << 7.1 << 100 << -1 << 0;
        QTest::newRow("timed, 7.2 s is 0.35 s early") << 3 << three << 7.2 << 100 << 0 << 1;
        QTest::newRow("timed, 60 s") << 3 << three << 60.0 << 100 << 0 << 2;
        // Before the first start the first verse is shown, not the -1 passed in.
        QTest::newRow("timed, before the first start")
            << 3 << QStringLiteral("[00:05]1 a\n[00:09]2 b\n") << 1.0 << 0 << -1 << 0;
        QTest::newRow("timed ignores a zero duration") << 3 << three << 16.0 << 0 << -1 << 2;
        // Verse v starts at v * 10 seconds, so verse 6 is written as "[00:60]", with the seconds
        // past 59.
        QString tenWithoutFive;
        for (int v = 1; v <= 10; ++v) {
            if (v != 5)
                tenWithoutFive += QStringLiteral("[00:%1]%2 x\n").arg(v * 10, 2, 10, QLatin1Char('0')).arg(v);
        }
        QTest::newRow("missing verse 5, at verse 4") << 10 << tenWithoutFive << 45.0 << 200 << 3 << 3;
        // 59.7 + 0.35 is 60.05, past the start of verse 6. The result is 5, that verse's place in
        // the verse list, and not 4, its place among the timings.
        QTest::newRow("missing verse 5, steps to 6") << 10 << tenWithoutFive << 59.7 << 200 << 3 << 5;
        QTest::newRow("estimate, start") << 20 << QString() << 0.0 << 200 << -1 << 0;
        // With no timings the duration is shared evenly: 200 s over 20 verses is 10 s each, so 95
        // s falls in index 9. At 200 s and beyond the result is held at the last index, 19.
        QTest::newRow("estimate, 95 s") << 20 << QString() << 95.0 << 200 << 0 << 9;
        QTest::newRow("estimate, end") << 20 << QString() << 200.0 << 200 << 9 << 19;
        QTest::newRow("estimate, past the end") << 20 << QString() << 250.0 << 200 << 9 << 19;
        // Without timings or a duration there is nothing to reckon from, so the current index
        // comes back unchanged.
        QTest::newRow("estimate, no duration keeps index") << 20 << QString() << 95.0 << 0 << 4 << 4;
        QTest::newRow("no verses keeps index") << 0 << three << 10.0 << 100 << 2 << 2;
    }

    void currentVerse()
    {
        QFETCH(int, verseCount);
        QFETCH(QString, lrc);
        QFETCH(double, position);
        QFETCH(int, duration);
        QFETCH(int, current);
        QFETCH(int, expected);
        const auto verses = versesNumbered(verseCount);
        QCOMPARE(currentVerseIndex(verses, parseLrc(lrc), position, duration, current), expected);
    }
};

QTEST_GUILESS_MAIN(TestLrcParser)
#include "test_lrc_parser.moc"
