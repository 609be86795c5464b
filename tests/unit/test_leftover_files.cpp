// What an interrupted run leaves behind is cleared at the next start, and
// nothing else is touched.

#include "download/leftover_files.h"
#include "platform/app_paths.h"
#include "test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace lumora;

namespace {

// Parent folders are made first because QFile does not create them. WriteOnly truncates, so
// touching a path twice leaves one copy of the bytes. A failing QVERIFY returns from this helper
// alone; the calling test is marked failed but runs on.
void touch(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Lists files and folders alike, hidden ones included, so a test sees an emptied folder left
// behind as well as a stray file. The sort is needed because QDirIterator promises no order, and
// the expected lists are written in sorted order.
QStringList entriesBelow(const QString &root)
{
    QStringList out;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(base.relativeFilePath(it.next()));
    out.sort();
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, and one with a matching _data slot once per row. Each
// run builds its own TestEnv, so no files carry over.
class TestLeftoverFiles : public QObject
{
    Q_OBJECT

private slots:
    void partFilesGoWholeFilesStay()
    {
        test::TestEnv env;
        const QString docs = env.dataDir();
        const QString temp = AppPaths::tempDir();
        touch(docs + QStringLiteral("/bible_audio/0001_Битие_01.mp3"));
        touch(docs + QStringLiteral("/bible_audio/0002_Битие_02.mp3.part"));
        touch(docs + QStringLiteral("/worship_audio/Песен.mp3.part"));
        touch(docs + QStringLiteral("/bgm_audio/Пад.mp3.part"));
        touch(docs + QStringLiteral("/bgm_audio/Пад.mp3.damaged"));
        touch(docs + QStringLiteral("/lyrics/Песен.txt.part")); // not ours: stays
        touch(temp + QStringLiteral("/pcld_42.mp3.part"));
        touch(temp + QStringLiteral("/pcld_41.mp3"));
        touch(temp + QStringLiteral("/temp_0001.mp3.part"));
        QDir().mkpath(docs + QStringLiteral("/worship_audio/.notes"));
        touch(docs + QStringLiteral("/worship_audio/.notes/same_names"));

        // The five are the .part files in bible_audio, worship_audio and bgm_audio and the two in
        // the temp folder. The .part under lyrics is not counted, nor is the .damaged file.
        const QStringList cleared = LeftoverFiles::cleanAtStart();
        QCOMPARE(cleared.size(), 5);
        // Comparing the whole tree also shows that folders survive: bgm_audio keeps its place, and
        // the hidden .notes folder keeps its file.
        QCOMPARE(entriesBelow(docs),
                 (QStringList{QStringLiteral("bgm_audio"), QStringLiteral("bgm_audio/Пад.mp3.damaged"),
                              QStringLiteral("bible_audio"), QStringLiteral("bible_audio/0001_Битие_01.mp3"),
                              QStringLiteral("lyrics"), QStringLiteral("lyrics/Песен.txt.part"),
                              QStringLiteral("worship_audio"), QStringLiteral("worship_audio/.notes"),
                              QStringLiteral("worship_audio/.notes/same_names")}));
        QCOMPARE(entriesBelow(temp), QStringList{QStringLiteral("pcld_41.mp3")});
        // A second start finds nothing to do.
        QCOMPARE(LeftoverFiles::cleanAtStart(), QStringList{});
    }

    // Entries in "before" are relative to the user assets folder, and a trailing slash means an
    // empty folder. Entries in "after" are relative to the data folder, hence the extra "assets"
    // level.
    void interruptedImports_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        const QString book = QStringLiteral("/GEN.usx");
        QTest::newRow("staging left by a stop mid-conversion")
            << QStringList{QStringLiteral("bible") + book, QStringLiteral("bible.import") + book}
            << QStringList{QStringLiteral("assets"), QStringLiteral("assets/bible"),
                           QStringLiteral("assets/bible/GEN.usx")};
        // The expected list is empty, so the assets folder that held the empty bible folder must
        // go too.
        QTest::newRow("an empty imported Bible") << QStringList{QStringLiteral("bible/")} << QStringList{};
        // No folder is named bible at this point, so one of the two others has to end up under
        // that name and the other has to vanish.
        QTest::newRow("stopped between the two renames")
            << QStringList{QStringLiteral("bible.old") + book, QStringLiteral("bible.import") + book}
            << QStringList{QStringLiteral("assets"), QStringLiteral("assets/bible"),
                           QStringLiteral("assets/bible/GEN.usx")};
        // The old text has a different file name here, so the row fails if bible.old is put back
        // over the finished bible folder.
        QTest::newRow("stopped before removing the old text")
            << QStringList{QStringLiteral("bible") + book, QStringLiteral("bible.old/OLD.usx")}
            << QStringList{QStringLiteral("assets"), QStringLiteral("assets/bible"),
                           QStringLiteral("assets/bible/GEN.usx")};
    }

    void interruptedImports()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        test::TestEnv env;
        for (const QString &entry : before) {
            const QString path = AppPaths::userAssetsDir() + QLatin1Char('/') + entry;
            if (entry.endsWith(QLatin1Char('/')))
                QDir().mkpath(path);
            else
                touch(path);
        }
        LeftoverFiles::cleanAtStart();
        QCOMPARE(entriesBelow(env.dataDir()), after);
    }
};

QTEST_GUILESS_MAIN(TestLeftoverFiles)
#include "test_leftover_files.moc"
