/*
 * Saves, loads and removes song lyrics through LyricsService and looks at the files this leaves on
 * disk. An id is turned into a safe file name, and the text is kept as UTF-8 in one file directly
 * in the lyrics folder. Different ids can therefore meet in the same file, which the tests pin
 * down as expected behaviour. version() captures the state of a file, so that a later write can be
 * noticed by comparing two versions.
 */
#include "platform/app_paths.h"
#include "platform/file_error.h"
#include "services/lyrics_service.h"
#include "test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace lumora;

namespace {

// The marker text keeps a file that cannot be opened apart from an empty one, which matters for
// the row that saves an empty text.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file under the root, relative to it.
QStringList allFiles(const QString &root)
{
    QStringList out;
    // Hidden files are listed too, so a temporary file left over by a save would show up in the
    // comparisons.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

class TestLyricsService : public QObject
{
    Q_OBJECT

private slots:
    // Letters a to z, digits, "-" and "_" appear unchanged in the expected names, while
    // separators, dots, spaces, Cyrillic letters and NUL each become one underscore.
    void savedTextComesBackExactly_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("pCloud id, stanzas")
            << QStringLiteral("12345678_0001") << QStringLiteral("Свят, свят, свят\nГоспод\n\nВтори куплет\n")
            << QStringLiteral("12345678_0001.txt");
        QTest::newRow("CRLF and tabs kept")
            << QStringLiteral("a-b") << QStringLiteral("ред 1\r\n\tред 2\r\n") << QStringLiteral("a-b.txt");
        QTest::newRow("empty text is not none")
            << QStringLiteral("x") << QString::fromLatin1("") << QStringLiteral("x.txt");
        // The eleven underscores stand for "/Песни/а б.", one for each character and not for each
        // UTF-8 byte.
        QTest::newRow("local song path") << QStringLiteral("local_/home/u/Песни/а б.mp3") << QStringLiteral("т")
                                         << QStringLiteral("local__home_u") + QString(11, u'_')
                                                + QStringLiteral("mp3.txt");
        // The dots and slashes of "../../" become six underscores, so the name can no longer lead
        // out of the lyrics folder.
        QTest::newRow("parent folders") << QStringLiteral("../../escape") << QStringLiteral("t")
                                        << QStringLiteral("______escape.txt");
        QTest::newRow("absolute path") << QStringLiteral("/etc/passwd") << QStringLiteral("t")
                                       << QStringLiteral("_etc_passwd.txt");
        QTest::newRow("dot dot alone") << QStringLiteral("..") << QStringLiteral("t") << QStringLiteral("__.txt");
        QTest::newRow("backslash and NUL")
            << QStringLiteral("a\\b") + QChar(u'\0') << QStringLiteral("t") << QStringLiteral("a_b_.txt");
    }

    void savedTextComesBackExactly()
    {
        QFETCH(QString, id);
        QFETCH(QString, text);
        QFETCH(QString, fileName);
        test::TestEnv env;
        LyricsService lyrics;
        QVERIFY(!lyrics.load(id));
        lyrics.save(id, text);
        const std::optional<QString> back = lyrics.load(id);
        QVERIFY(back.has_value());
        QCOMPARE(*back, text);
        // One file, directly in the lyrics folder, holding the UTF-8 text as is.
        QCOMPARE(allFiles(env.root()), QStringList{QStringLiteral("data/lyrics/") + fileName});
        // Compared as bytes, because a text-mode write or read could change the line endings of
        // the CRLF row unnoticed.
        QCOMPARE(fileBytes(lyrics.filePath(id)), text.toUtf8());
    }

    // Ids share a file when their safe forms are equal. "песен" and "пісня" both become five
    // underscores, and "a/b" and "a.b" both become "a_b".
    void idsWithTheSameSafeNameShareAFile_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("shared");
        QTest::newRow("Cyrillic letters at the same places")
            << QStringLiteral("local_/м/песен.mp3") << QStringLiteral("local_/м/пісня.mp3") << true;
        QTest::newRow("separator against dot") << QStringLiteral("a/b") << QStringLiteral("a.b") << true;
        QTest::newRow("different letters") << QStringLiteral("song_a") << QStringLiteral("song_b") << false;
        QTest::newRow("long, same safe form")
            << QStringLiteral("local_/") + QString(300, u'ж') << QStringLiteral("local_/") + QString(300, u'щ') << true;
        // These ids differ in character 301 alone, so shortening a long name by merely cutting its
        // end would wrongly make them one file.
        QTest::newRow("long, differing at the end")
            << QString(300, u'a') + QLatin1Char('1') << QString(300, u'a') + QLatin1Char('2') << false;
    }

    void idsWithTheSameSafeNameShareAFile()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, shared);
        test::TestEnv env;
        LyricsService lyrics;
        lyrics.save(first, QStringLiteral("first"));
        // The second id has not been saved yet, so it finds text only if it leads to the first
        // one's file.
        QCOMPARE(lyrics.load(second).has_value(), shared);
        lyrics.save(second, QStringLiteral("second"));
        // In a shared file the later save replaces the earlier text for both ids.
        QCOMPARE(*lyrics.load(first), shared ? QStringLiteral("second") : QStringLiteral("first"));
        QCOMPARE(allFiles(lyrics.dir()).size(), shared ? 1 : 2);
        // Common file systems limit a name to 255 bytes, and the .txt ending counts towards that.
        QVERIFY(QFileInfo(lyrics.filePath(first)).fileName().toUtf8().size() <= 255);
    }

    // What an unsaved edit notes of the file it is typed over: every save
    // and delete makes it differ, a save of the very same text included.
    void everyWriteMakesANewVersion_data()
    {
        QTest::addColumn<bool>("hadFile");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("changes");
        // The text is equal before and after, so the difference has to come from the mark.
        QTest::newRow("saving the same text") << true << QStringLiteral("save") << QStringLiteral("Свят") << true;
        QTest::newRow("saving another text") << true << QStringLiteral("save") << QStringLiteral("Свят, свят") << true;
        QTest::newRow("saving the first text") << false << QStringLiteral("save") << QStringLiteral("Свят") << true;
        QTest::newRow("deleting") << true << QStringLiteral("remove") << QString() << true;
        // Removing a missing file writes nothing, so the version has to stay equal, as it does
        // after a plain load.
        QTest::newRow("deleting what is not there") << false << QStringLiteral("remove") << QString() << false;
        QTest::newRow("reading only") << true << QStringLiteral("load") << QString() << false;
    }
    void everyWriteMakesANewVersion()
    {
        QFETCH(bool, hadFile);
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(bool, changes);
        test::TestEnv env;
        LyricsService lyrics;
        const QString id = QStringLiteral("song-1");
        if (hadFile)
            lyrics.save(id, QStringLiteral("Свят"));
        const LyricsVersion before = lyrics.version(id);
        QCOMPARE(before.text, lyrics.load(id));
        // An empty mark means that there is no file.
        QCOMPARE(before.mark.isEmpty(), !hadFile);
        if (action == QLatin1String("save"))
            lyrics.save(id, text);
        else if (action == QLatin1String("remove"))
            lyrics.remove(id);
        else
            lyrics.load(id);
        const LyricsVersion after = lyrics.version(id);
        QCOMPARE(after != before, changes);
        QCOMPARE(after.text, lyrics.load(id));
        // Asking for the version twice gives equal values, so taking one does not itself count as
        // a change.
        QCOMPARE(lyrics.version(id), after);
    }

    void removeAndFailures()
    {
        test::TestEnv env;
        LyricsService lyrics;
        lyrics.remove(QStringLiteral("never saved")); // nothing to do, no error
        lyrics.save(QStringLiteral("s1"), QStringLiteral("text"));
        lyrics.remove(QStringLiteral("s1"));
        QVERIFY(!lyrics.load(QStringLiteral("s1")));

        // Not UTF-8: unreadable, so no lyrics.
        QFile bad(lyrics.filePath(QStringLiteral("bad")));
        // QFile does not create folders, so the lyrics folder has to exist by now; the save of s1
        // above has written into it.
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // 0xff and 0xfe never occur in UTF-8, and 0xc3 needs a continuation byte, which "(" is
        // not.
        bad.write("\xff\xfe\xc3(");
        bad.close();
        QVERIFY(!lyrics.load(QStringLiteral("bad")));

        // A folder where the file should be: save and remove report it and
        // leave nothing behind.
        const QString blocked = lyrics.filePath(QStringLiteral("blocked"));
        // The inner folder keeps the blocking folder from being empty, so it cannot be cleared
        // away by a plain folder removal.
        QVERIFY(QDir().mkpath(blocked + QStringLiteral("/inner")));
        QVERIFY(!lyrics.load(QStringLiteral("blocked")));
        QVERIFY_THROWS_EXCEPTION(FileError, lyrics.save(QStringLiteral("blocked"), QStringLiteral("t")));
        QVERIFY_THROWS_EXCEPTION(FileError, lyrics.remove(QStringLiteral("blocked")));
        // Just files are listed, so the blocking folder does not appear. bad.txt is still there
        // because a failed load does not delete what it could not read.
        QCOMPARE(QDir(lyrics.dir()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("bad.txt")});
    }
};

QTEST_GUILESS_MAIN(TestLyricsService)
#include "test_lyrics_service.moc"
