/*
 * Puts PlayerDb in front of files it cannot use as they are and checks that it still answers,
 * loses nothing and reports what happened. Each test prepares a file or folder in a fresh TestEnv,
 * constructs the database on that path, and reads the resulting kind from status(). An unusable
 * file is renamed and replaced by a new one holding whatever rows could be read, whereas a locked,
 * read-only or unreachable one is left alone and the run continues in memory. verifyWorks adds
 * rows of its own, so checks on the original contents come before it.
 */
#include "database/player_db.h"
#include "log_capture.h"
#include "raw_sqlite.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>

#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace lumora;
using Kind = PlayerDbStatus::Kind;

using lumora::test::rawQuery;

namespace {

const char *const kSchema = "CREATE TABLE history(\n"
                            "        id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                            "        displayName TEXT, folderName TEXT,\n"
                            "        positionSeconds REAL, timestamp INTEGER\n"
                            "      );"
                            "CREATE TABLE favorites(\n"
                            "        id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                            "        displayName TEXT, folderName TEXT, positionSeconds REAL,\n"
                            "        UNIQUE(displayName, folderName)\n"
                            "      );"
                            "CREATE TABLE playlist(\n"
                            "        id TEXT PRIMARY KEY,\n"
                            "        serialNumber TEXT, folderName TEXT, displayName TEXT,\n"
                            "        bookNameFormatted TEXT, chapterNumberFormatted TEXT,\n"
                            "        audioUriStr TEXT, pCloudFileId INTEGER,\n"
                            "        playlistKey TEXT\n"
                            "      );";

// One row per table with different names, so a test can tell which table was salvaged.
const char *const kRows = "INSERT INTO history (displayName, folderName, positionSeconds, timestamp) "
                          "VALUES ('0001_Битие_01', 'Битие', 42.5, 1000);"
                          "INSERT INTO favorites (displayName, folderName, positionSeconds) "
                          "VALUES ('0040_Матей_01', 'Матей', 7);";

// Writes a database the way another program (or an older build) would.
void makeDb(const QString &path, const QByteArray &sql)
{
    sqlite3 *h = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &h), SQLITE_OK);
    char *error = nullptr;
    // Runs all the statements in order and stops at the first that fails, with SQLite's message
    // shown in the test output.
    const int rc = sqlite3_exec(h, sql.constData(), nullptr, nullptr, &error);
    QVERIFY2(rc == SQLITE_OK, error);
    // Closing gives up the file, so the PlayerDb opened next is not held off by this connection.
    sqlite3_close(h);
}

// Opening for writing empties an existing file first, so the bytes replace the old contents. The
// file is closed when f goes out of scope, before the caller carries on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives an empty array when the file cannot be opened, so a missing file fails a comparison with
// real contents.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList historyNames(PlayerDb &db)
{
    QStringList out;
    for (const HistoryEntry &e : db.getHistory())
        out << e.displayName;
    return out;
}

QStringList favoriteNames(PlayerDb &db)
{
    QStringList out;
    for (const FavoriteEntry &e : db.getFavorites())
        out << e.displayName;
    return out;
}

// The database answers and keeps what it is given, whatever it runs on.
void verifyWorks(PlayerDb &db)
{
    // The time is later than the one in kRows, so the new entry sorts ahead of the row that was
    // already there.
    db.addHistory(HistoryEntry{QStringLiteral("нов"), QStringLiteral("папка"), 1, 99999});
    QVERIFY(historyNames(db).contains(QStringLiteral("нов")));
    db.addFavorite(FavoriteEntry{QStringLiteral("нов"), QStringLiteral("папка"), 3});
    QVERIFY(favoriteNames(db).contains(QStringLiteral("нов")));
    db.savePlaylist(
        {BibleChapter(QStringLiteral("GEN_1"), QStringLiteral("0001"), QStringLiteral("Битие"),
                      QStringLiteral("0001_Битие_01"), QStringLiteral("Битие"), QStringLiteral("01"), {}, 5)},
        QStringLiteral("cached_playlist_v1"));
    // Exactly one chapter: saving replaces the list under this key, so calling this again on the
    // same file gives the same count.
    QCOMPARE(db.loadPlaylist(QStringLiteral("cached_playlist_v1")).size(), 1);
}

// Holds the process's largest file size at zero while it lives: every
// write that would grow a file fails as on a full disk.
class FullDisk
{
public:
    FullDisk()
    {
        // The old limit is kept so that the destructor can put it back.
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Going over the limit raises SIGXFSZ, which by default kills the process. Ignored, it
        // lets the write fail with an error that the database can handle.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = m_old;
        // Lowers the soft limit alone. The hard limit stays where it was, so an ordinary user can
        // raise the soft one again afterwards.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk()
    {
        // The limit goes back before the signal handler, so no write can hit the zero limit with
        // the default action in place.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    // A copy would restore the limit when it was destroyed, while the original was still meant to
    // hold it at zero.
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
};

} // namespace

class TestPlayerDbDamaged : public QObject
{
    Q_OBJECT

private slots:
    void damagedFileIsSetAside_data()
    {
        // The state names the kind of damage built below. The two lists hold the names that must
        // turn up in the fresh file.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("salvagedHistory");
        QTest::addColumn<QStringList>("salvagedFavorites");
        const QStringList none;
        const QStringList history{QStringLiteral("0001_Битие_01")};
        const QStringList favorites{QStringLiteral("0040_Матей_01")};
        QTest::newRow("garbage") << QStringLiteral("garbage") << none << none;
        QTest::newRow("garbage with a journal") << QStringLiteral("journal") << none << none;
        QTest::newRow("text") << QStringLiteral("text") << none << none;
        // All tables are intact and only the version differs, so both rows can be carried over.
        QTest::newRow("version 2") << QStringLiteral("version2") << history << favorites;
        QTest::newRow("missing table") << QStringLiteral("missingTable") << history << none;
        // The history table lacks columns that its rows need, so nothing is taken from it, yet
        // favorites are still read. One bad table does not cost the other.
        QTest::newRow("missing column") << QStringLiteral("missingColumn") << none << favorites;
        QTest::newRow("favourites not unique") << QStringLiteral("notUnique") << history << favorites;
        QTest::newRow("damaged pages") << QStringLiteral("corrupt") << none << none;
    }

    void damagedFileIsSetAside()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, salvagedHistory);
        QFETCH(QStringList, salvagedFavorites);
        test::TestEnv env;
        const QString path = env.dataDir() + QStringLiteral("/player.db");
        const QByteArray schema(kSchema);
        if (state == QLatin1String("garbage") || state == QLatin1String("journal")) {
            // A fixed pattern, the same on every run. It starts 7, 138, 18, which is not the
            // header of an SQLite file.
            QByteArray junk(8192, '\0');
            for (qsizetype i = 0; i < junk.size(); ++i)
                junk[i] = char((i * 131 + 7) % 251);
            writeBytes(path, junk);
            // SQLite looks for a rollback journal under exactly this name, so one left behind
            // could be applied to the new file at the same path.
            if (state == QLatin1String("journal"))
                writeBytes(path + QStringLiteral("-journal"), junk.left(1024));
        } else if (state == QLatin1String("text")) {
            writeBytes(path, "Това не е база данни.\nА текст.\n");
        } else if (state == QLatin1String("version2")) {
            makeDb(path, schema + kRows + "PRAGMA user_version = 2;");
        } else if (state == QLatin1String("missingTable")) {
            makeDb(path, schema + kRows + "DROP TABLE favorites; PRAGMA user_version = 1;");
        } else if (state == QLatin1String("missingColumn")) {
            // The new table has the right name but no folder, position or time, so a check of
            // table names alone would accept it.
            makeDb(path, schema + kRows
                             + "DROP TABLE history; CREATE TABLE history(id INTEGER PRIMARY KEY, displayName TEXT);"
                               "PRAGMA user_version = 1;");
        } else if (state == QLatin1String("notUnique")) {
            // Copies the favorites into a table with the same columns but no UNIQUE rule, then
            // gives it the old name. Names, columns and version all match, and just the missing
            // constraint tells it apart.
            makeDb(path, schema + kRows
                             + "CREATE TABLE f2(id INTEGER PRIMARY KEY AUTOINCREMENT, displayName TEXT, folderName "
                               "TEXT, positionSeconds REAL); INSERT INTO f2 SELECT * FROM favorites; DROP TABLE "
                               "favorites; ALTER TABLE f2 RENAME TO favorites; PRAGMA user_version = 1;");
        } else if (state == QLatin1String("corrupt")) {
            // Enough rows to spread the history over many pages, so the overwritten stretch falls
            // on real data. The single transaction around them spares a disk sync per row.
            QByteArray many;
            for (int i = 0; i < 1500; ++i)
                many += "INSERT INTO history (displayName, folderName, positionSeconds, timestamp) VALUES ('глава "
                        + QByteArray::number(i) + "', 'папка', 1, " + QByteArray::number(i) + ");";
            makeDb(path, "BEGIN;" + schema + many + "PRAGMA user_version = 1; COMMIT;");
            QByteArray bytes = readBytes(path);
            // Makes sure that the stretch overwritten below lies inside the file.
            QVERIFY(bytes.size() > 8 * 4096);
            // Starts at 4096 to leave the header at the front of the file alone. It can still be
            // recognised as a database, but the pages behind that, up to byte 32767, are
            // unreadable.
            for (qsizetype i = 4096; i < 8 * 4096; ++i)
                bytes[i] = char(0xA5);
            writeBytes(path, bytes);
        }
        // Taken before PlayerDb touches the file, as the measure for the renamed copy.
        const QByteArray original = readBytes(path);

        // Started before the constructor and stopped after status(), so the capture covers the
        // opening and none of the later calls.
        test::startCapture();
        PlayerDb db(path);
        const PlayerDbStatus status = db.status();
        test::stopCapture();
        QCOMPARE(status.kind, Kind::SetAside);
        QVERIFY(status.needsNotice());
        // Setting a file aside still leaves a real file at the old path, so changes last beyond
        // this run, unlike in the in-memory cases.
        QVERIFY(status.keepsChanges());
        QVERIFY(!status.reason.isEmpty());
        // The message gives the file name without its folder, so the user can find the old file.
        QVERIFY(status.message().contains(QFileInfo(status.setAsidePath).fileName()));
        QCOMPARE(test::capturedLog().size(), 1);
        QVERIFY(test::capturedLog().first().startsWith(QLatin1String("[PlayerDb] ")));

        // Renamed, byte for byte, never deleted; its journal went with it.
        QVERIFY(status.setAsidePath != path);
        QCOMPARE(QFileInfo(status.setAsidePath).absolutePath(), env.dataDir());
        QCOMPARE(readBytes(status.setAsidePath), original);
        // A journal left beside it belongs to it: never played back into the
        // fresh file (SQLite itself may discard one it cannot use).
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));

        // What could be read out of it is in the fresh file.
        QCOMPARE(historyNames(db), salvagedHistory);
        QCOMPARE(favoriteNames(db), salvagedFavorites);
        // The fresh file has version 1 even when the old one said 2: rows are carried over, the
        // version is not.
        QCOMPARE(rawQuery(path, "PRAGMA user_version"), QStringList{QStringLiteral("1")});
        // Comes after the salvage checks because it adds entries that would make those lists
        // differ.
        verifyWorks(db);

        // The next start finds a sound file and says nothing.
        PlayerDb again(path);
        QCOMPARE(again.status().kind, Kind::Normal);
        // The row was added through the first object and is read through a second, so it must have
        // reached the file.
        QVERIFY(historyNames(again).contains(QStringLiteral("нов")));
    }

    void secondDamagedFileGetsItsOwnName()
    {
        test::TestEnv env;
        const QString path = env.dataDir() + QStringLiteral("/player.db");
        QStringList asides;
        for (int i = 0; i < 3; ++i) {
            // From the second round on, this overwrites the fresh database left by the round
            // before. The number makes each file's contents different.
            writeBytes(path, "not a database " + QByteArray::number(i));
            PlayerDb db(path);
            QCOMPARE(db.status().kind, Kind::SetAside);
            asides << db.status().setAsidePath;
        }
        // A set drops duplicates, so a size of 3 means that no name was used twice, even for files
        // set aside in quick succession.
        QCOMPARE(QSet<QString>(asides.cbegin(), asides.cend()).size(), 3);
        // Contents are compared too, since a later rename onto an earlier name would have replaced
        // that file.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(readBytes(asides.at(i)), "not a database " + QByteArray::number(i));
    }

    void tablesWithoutVersionAreAdopted()
    {
        test::TestEnv env;
        const QString path = env.dataDir() + QStringLiteral("/player.db");
        // No version is written, so the file reports 0 although its tables are complete.
        makeDb(path, QByteArray(kSchema) + kRows);
        PlayerDb db(path);
        QCOMPARE(db.status().kind, Kind::Normal);
        QCOMPARE(historyNames(db), QStringList{QStringLiteral("0001_Битие_01")});
        QCOMPARE(favoriteNames(db), QStringList{QStringLiteral("0040_Матей_01")});
        // Adopting the file brings its version to 1 in place, with its rows kept.
        QCOMPARE(rawQuery(path, "PRAGMA user_version"), QStringList{QStringLiteral("1")});
        // A single file in the folder shows that nothing was renamed and no journal was left
        // behind.
        QCOMPARE(QDir(env.dataDir()).entryList(QDir::Files), QStringList{QStringLiteral("player.db")});
        verifyWorks(db);
    }

    void emptyFileGetsTheSchema()
    {
        test::TestEnv env;
        const QString path = env.dataDir() + QStringLiteral("/player.db");
        // SQLite takes a file of zero length as an empty database, so this counts as new, not as
        // damaged.
        writeBytes(path, {});
        PlayerDb db(path);
        QCOMPARE(db.status().kind, Kind::Normal);
        QCOMPARE(rawQuery(path, "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name<>'sqlite_sequence'"),
                 QStringList{QStringLiteral("3")});
        verifyWorks(db);
    }

    void rowThatIsNotAChapterIsLeftOut_data()
    {
        QTest::addColumn<QByteArray>("badRow");
        // Each row breaks one required text field. SQLite allows all three: a TEXT primary key may
        // be NULL, and a blob stays a blob in a TEXT column.
        QTest::newRow("NULL display name")
            << QByteArray("INSERT INTO playlist VALUES ('b', '0002', 'Битие', NULL, 'Битие', '02', '', 2, 'k');");
        QTest::newRow("NULL id") << QByteArray(
            "INSERT INTO playlist VALUES (NULL, '0002', 'Битие', 'd', 'Битие', '02', '', 2, 'k');");
        QTest::newRow("blob serial number")
            << QByteArray("INSERT INTO playlist VALUES ('b', X'0102', 'Битие', 'd', 'Битие', '02', '', 2, 'k');");
    }

    void rowThatIsNotAChapterIsLeftOut()
    {
        QFETCH(QByteArray, badRow);
        test::TestEnv env;
        const QString path = env.dataDir() + QStringLiteral("/player.db");
        // The good rows have serial numbers 0001 and 0003. A bad row with the text 0002 sorts
        // between them, so loading has to carry on past it to reach c.
        makeDb(path, QByteArray(kSchema) + "PRAGMA user_version = 1;"
                         + "INSERT INTO playlist VALUES ('a', '0001', 'Битие', 'a', 'Битие', '01', '', 1, 'k');"
                         + "INSERT INTO playlist VALUES ('c', '0003', 'Битие', 'c', 'Битие', '03', '', 3, 'k');"
                         + "INSERT INTO history VALUES (1, NULL, NULL, NULL, NULL);" + badRow);
        test::startCapture();
        PlayerDb db(path);
        const ChapterList list = db.loadPlaylist(QStringLiteral("k"));
        test::stopCapture();
        // Bad rows do not make the file a damaged one: it stays in use and nothing is set aside.
        QCOMPARE(db.status().kind, Kind::Normal);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).id(), QStringLiteral("a"));
        QCOMPARE(list.at(1).id(), QStringLiteral("c"));
        QCOMPARE(test::capturedLog().size(), 1);
        QVERIFY(test::capturedLog().first().startsWith(QLatin1String("[PlayerDb] skipped a row of k")));
        // History is more lenient than playlists. A row of NULLs is kept and its name reads as an
        // empty text.
        QCOMPARE(db.getHistory().size(), 1);
        QCOMPARE(db.getHistory().first().displayName, QString());
    }

    void lockedFileIsLeftAlone()
    {
        test::TestEnv env;
        const QString path = env.dataDir() + QStringLiteral("/player.db");
        makeDb(path, QByteArray(kSchema) + kRows + "PRAGMA user_version = 1;");
        // Another program holds the file for longer than the database waits.
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
        // An exclusive transaction shuts out readers as well as writers, and the inserted row
        // stays uncommitted until the COMMIT further down.
        QCOMPARE(sqlite3_exec(other,
                              "BEGIN EXCLUSIVE; INSERT INTO favorites (displayName, folderName, positionSeconds) "
                              "VALUES ('другата', 'програма', 1);",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // The lock is held until after the checks, so waiting longer could not help. The 50 keeps
        // the wait short.
        PlayerDb db(path, 50);
        QCOMPARE(db.status().kind, Kind::Locked);
        // What is added now lives in memory and is gone after this run, so the status must not
        // promise otherwise.
        QVERIFY(!db.status().keepsChanges());
        QVERIFY(db.status().message().contains(QStringLiteral("друга програма")));
        verifyWorks(db);
        // Succeeds only if PlayerDb holds no lock of its own on the file by now.
        QCOMPARE(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        // Nothing was renamed or written: the other program's row is there,
        // this run's rows are not.
        QCOMPARE(QDir(env.dataDir()).entryList(QDir::Files), QStringList{QStringLiteral("player.db")});
        // Both names come from elsewhere, and the entry that verifyWorks added is missing, so the
        // in-memory rows were not written back once the lock was gone.
        QCOMPARE(rawQuery(path, "SELECT displayName FROM favorites ORDER BY id"),
                 (QStringList{QStringLiteral("0040_Матей_01"), QStringLiteral("другата")}));
    }

    void unusableFolderRunsInMemory_data()
    {
        // Names what stands in the way. The outcome is the same for all four rows, so there is no
        // column for it.
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("data folder is a file") << QStringLiteral("folderIsFile");
        QTest::newRow("folder in the file's place") << QStringLiteral("folderInPlace");
        QTest::newRow("folder cannot be created") << QStringLiteral("noFolder");
        QTest::newRow("disk full at first start") << QStringLiteral("full");
    }

    void unusableFolderRunsInMemory()
    {
        QFETCH(QString, obstacle);
        test::TestEnv env;
        QString path = env.dataDir() + QStringLiteral("/player.db");
        if (obstacle == QLatin1String("folderIsFile")) {
            // A regular file takes the place of the folder, so no path below it can be opened or
            // created.
            writeBytes(env.root() + QStringLiteral("/plain"), "a file");
            path = env.root() + QStringLiteral("/plain/player.db");
        } else if (obstacle == QLatin1String("folderInPlace")) {
            // The folder has the database's own name and something inside it, so a rename or
            // removal would show in the check at the end.
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        } else if (obstacle == QLatin1String("noFolder")) {
            // The kernel provides /proc and allows no new folders there, not even for root.
            path = QStringLiteral("/proc/lumora-no-such/player.db");
        }
        // Optional, so the limit applies to one row of the table and can be lifted before the
        // function ends.
        std::optional<FullDisk> full;
        if (obstacle == QLatin1String("full"))
            full.emplace();
        PlayerDb db(path);
        const PlayerDbStatus status = db.status();
        QCOMPARE(status.kind, Kind::InMemory);
        QVERIFY(!status.reason.isEmpty());
        QVERIFY(!status.message().isEmpty());
        // Nothing was renamed, so there is no path to report. An obstacle in the way is not
        // treated as a damaged file.
        QVERIFY(status.setAsidePath.isEmpty());
        verifyWorks(db);
        // Lifts the limit before the second database tries to create its file. In the other rows
        // this does nothing.
        full.reset();
        if (obstacle == QLatin1String("folderInPlace"))
            QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
        if (obstacle == QLatin1String("full")) {
            // With room again, the next start makes the file after all.
            PlayerDb later(path);
            QCOMPARE(later.status().kind, Kind::Normal);
            verifyWorks(later);
        }
    }

    void readOnlyFileIsServedFromMemory()
    {
        // Permission bits do not stop root, so the file would open as writable and give another
        // status.
        if (geteuid() == 0)
            QSKIP("root writes to any file; the read-only case needs an ordinary user");
        test::TestEnv env;
        const QString path = env.dataDir() + QStringLiteral("/player.db");
        makeDb(path, QByteArray(kSchema) + kRows + "PRAGMA user_version = 1;");
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        // Without write permission on the folder, SQLite cannot create a journal beside the file,
        // and the file cannot be renamed either.
        QFile::setPermissions(env.dataDir(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QByteArray before = readBytes(path);
        {
            PlayerDb db(path);
            QCOMPARE(db.status().kind, Kind::ReadOnly);
            // The stored rows are still served, unlike a locked file, whose contents cannot be
            // read at all.
            QCOMPARE(historyNames(db), QStringList{QStringLiteral("0001_Битие_01")});
            verifyWorks(db);
        }
        // Compared after the block has closed the database, so a write made during closing would
        // show up too.
        QCOMPARE(readBytes(path), before);
        // Files in a folder without write permission cannot be deleted, so the permission is given
        // back before the environment goes away.
        QFile::setPermissions(env.dataDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(TestPlayerDbDamaged)
#include "test_player_db_damaged.moc"
