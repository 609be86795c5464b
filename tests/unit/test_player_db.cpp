/*
 * Drives PlayerDb through its public calls and checks the results twice where it matters, once
 * through its getters and once by reading the SQLite file directly with rawQuery. Each database
 * test creates a TestEnv first and a PlayerDb after it, because the database takes its default
 * path from that environment and must be destroyed before it. The tests pin down the table layout,
 * the history limit, which fields identify an entry, the sort orders and the map forms of the
 * entries.
 */
#include "database/player_db.h"
#include "raw_sqlite.h"
#include "test_env.h"

#include <QFile>
#include <QTest>
#include <sqlite3.h>

using namespace lumora;

using lumora::test::rawQuery;

namespace {

// The defaults describe a chapter without a local file: no path and file id -1. Folder, book and
// chapter number are fixed, so the tests vary just the fields that affect identity, order and
// storage.
BibleChapter chapter(const QString &id, const QString &serial, const QString &display, const QString &uri = {},
                     qint64 fileId = -1)
{
    return BibleChapter(id, serial, QStringLiteral("Хваление"), display, QStringLiteral("Книга"), QStringLiteral("01"),
                        uri, fileId);
}

// Reduces a list to its ids in the order given, so one comparison checks both membership and
// sorting.
QStringList ids(const ChapterList &items)
{
    QStringList out;
    for (const auto &c : items)
        out << c.id();
    return out;
}

HistoryEntry history(const QString &name, const QString &folder, double pos, qint64 ts)
{
    return HistoryEntry{name, folder, pos, ts};
}

} // namespace

class TestPlayerDb : public QObject
{
    Q_OBJECT

private slots:
    void newFileGetsExactSchemaAtVersion1()
    {
        test::TestEnv env;
        PlayerDb db;
        // A new file gives an empty list. Reading before the raw queries also means the check
        // holds whether the file is opened at construction or on first use.
        QVERIFY(db.getHistory().isEmpty());
        QCOMPARE(db.filePath(), env.dataDir() + QStringLiteral("/player.db"));
        QCOMPARE(rawQuery(db.filePath(), "PRAGMA user_version"), QStringList{QStringLiteral("1")});
        // SQLite keeps the text of a CREATE TABLE as it was written, so even a change of spacing
        // inside the statement fails here. sqlite_sequence is left out because SQLite adds it by
        // itself for AUTOINCREMENT.
        const QStringList sql = rawQuery(db.filePath(),
                                         "SELECT sql FROM sqlite_master WHERE type='table' AND name<>'sqlite_sequence' "
                                         "ORDER BY rowid");
        QCOMPARE(sql, (QStringList{
                          QStringLiteral("CREATE TABLE history(\n        id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                         "        displayName TEXT, folderName TEXT,\n"
                                         "        positionSeconds REAL, timestamp INTEGER\n      )"),
                          QStringLiteral("CREATE TABLE favorites(\n        id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                         "        displayName TEXT, folderName TEXT, positionSeconds REAL,\n"
                                         "        UNIQUE(displayName, folderName)\n      )"),
                          QStringLiteral("CREATE TABLE playlist(\n        id TEXT PRIMARY KEY,\n"
                                         "        serialNumber TEXT, folderName TEXT, displayName TEXT,\n"
                                         "        bookNameFormatted TEXT, chapterNumberFormatted TEXT,\n"
                                         "        audioUriStr TEXT, pCloudFileId INTEGER,\n"
                                         "        playlistKey TEXT\n      )"),
                      }));
    }

    void historyKeepsNewestRows_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("rows");
        // The limit is 150 rows: 150 items all stay, and the 151st pushes one out.
        QTest::newRow("1 item") << 1 << 1;
        QTest::newRow("150 items") << 150 << 150;
        QTest::newRow("151 items") << 151 << 150;
        QTest::newRow("160 items") << 160 << 150;
    }

    void historyKeepsNewestRows()
    {
        QFETCH(int, items);
        QFETCH(int, rows);
        test::TestEnv env;
        PlayerDb db;
        // Saved in shuffled time order: the trim goes by timestamp, not by row.
        for (int i = 0; i < items; ++i) {
            // 37 shares no factor with any of the item counts, so each t from 0 to items - 1 comes
            // up exactly once. With 160 items the order starts 0, 37, 74, 111, 148, 25.
            const int t = (i * 37) % items;
            db.addHistory(history(QStringLiteral("Глава %1").arg(t), QStringLiteral("Битие"), t, 1000 + t));
        }
        const QList<HistoryEntry> got = db.getHistory();
        QCOMPARE(got.size(), rows);
        for (int i = 0; i < rows; ++i) {
            // Newest first. With 160 items the list runs from t = 159 down to t = 10, so the ten
            // oldest are gone, whenever they were added.
            const int t = items - 1 - i;
            QCOMPARE(got[i].displayName, QStringLiteral("Глава %1").arg(t));
            QCOMPARE(got[i].timestamp, qint64(1000 + t));
        }
        // Counts the rows in the file itself: the surplus must be deleted, not just hidden by the
        // getter.
        QCOMPARE(rawQuery(db.filePath(), "SELECT COUNT(*) FROM history"), QStringList{QString::number(rows)});
    }

    void historyKeepsOneRowPerItem()
    {
        test::TestEnv env;
        PlayerDb db;
        // An entry is identified by name and folder together. The same name in another folder is a
        // second entry, while the third call replaces the first one's position and time.
        db.addHistory(history(QStringLiteral("Псалми 023"), QStringLiteral("Псалми"), 10.5, 100));
        db.addHistory(history(QStringLiteral("Псалми 023"), QStringLiteral("Други"), 1, 150));
        db.addHistory(history(QStringLiteral("Псалми 023"), QStringLiteral("Псалми"), 42.25, 200));
        const QList<HistoryEntry> got = db.getHistory();
        QCOMPARE(got.size(), 2);
        // The replaced entry moves to the front, because its new time 200 is later than 150.
        QCOMPARE(got[0], history(QStringLiteral("Псалми 023"), QStringLiteral("Псалми"), 42.25, 200));
        QCOMPARE(got[1], history(QStringLiteral("Псалми 023"), QStringLiteral("Други"), 1, 150));
    }

    void favoritesOnePerItem()
    {
        test::TestEnv env;
        PlayerDb db;
        const auto fav = [](const char *name, const char *folder, double pos) {
            return FavoriteEntry{QString::fromUtf8(name), QString::fromUtf8(folder), pos};
        };
        db.addFavorite(fav("b", "X", 1));
        db.addFavorite(fav("a", "X", 2));
        // Adding the same name and folder again keeps one row and takes the new position, so 3
        // replaces 2.
        db.addFavorite(fav("a", "X", 3));
        db.addFavorite(fav("z", "A", 4));
        // Quotes in both texts must be stored as plain data. Pasted into the SQL they would end
        // the string early and change the statement.
        db.addFavorite(fav("it's", "X\"; DROP TABLE favorites; --", 5));
        // Sorted by folder, then by name: A before X, and a before b within X. The long folder
        // name comes last because it begins with X and goes on.
        QCOMPARE(db.getFavorites(), (QList<FavoriteEntry>{fav("z", "A", 4), fav("a", "X", 3), fav("b", "X", 1),
                                                          fav("it's", "X\"; DROP TABLE favorites; --", 5)}));
        db.removeFavorite(fav("a", "X", 999)); // the position does not matter
        // Removing an entry that was never added changes nothing and raises no error.
        db.removeFavorite(fav("never", "added", 0));
        QCOMPARE(db.getFavorites(), (QList<FavoriteEntry>{fav("z", "A", 4), fav("b", "X", 1),
                                                          fav("it's", "X\"; DROP TABLE favorites; --", 5)}));
    }

    void playlistsByKey()
    {
        test::TestEnv env;
        PlayerDb db;
        // Display names run against the serial numbers: the order must come
        // from serialNumber.
        const ChapterList worship{chapter(QStringLiteral("w3"), QStringLiteral("0003"), QStringLiteral("А")),
                                  chapter(QStringLiteral("w1"), QStringLiteral("0001"), QStringLiteral("В")),
                                  chapter(QStringLiteral("w2"), QStringLiteral("0002"), QStringLiteral("Б"),
                                          QStringLiteral("/музика/a b.mp3"), 9007199254740993LL)};
        // These serial numbers repeat those of the other list, so only the key can keep the two
        // apart.
        const ChapterList bible{chapter(QStringLiteral("b1"), QStringLiteral("0001"), QStringLiteral("Битие 01")),
                                chapter(QStringLiteral("b2"), QStringLiteral("0002"), QStringLiteral("Битие 02"))};
        db.savePlaylist(bible, QStringLiteral("cached_playlist_v1"));
        db.savePlaylist(worship, QStringLiteral("cached_worship_v1"));

        // Saved as w3, w1, w2 and loaded by serial number. Sorting by display name would give w3,
        // w2, w1 instead.
        QCOMPARE(ids(db.loadPlaylist(QStringLiteral("cached_worship_v1"))),
                 (QStringList{QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("w3")}));
        QCOMPARE(ids(db.loadPlaylist(QStringLiteral("cached_playlist_v1"))),
                 (QStringList{QStringLiteral("b1"), QStringLiteral("b2")}));
        // A key that was never saved gives an empty list, not an error.
        QVERIFY(db.loadPlaylist(QStringLiteral("cached_bgm_v1")).isEmpty());

        // After sorting, position 1 holds w2, which was saved as the third chapter of the list.
        const BibleChapter local = db.loadPlaylist(QStringLiteral("cached_worship_v1")).at(1);
        // Compares through JSON because == looks at the id alone. The file id is one above 2 to
        // the power 53, so a trip through a double would change it.
        QCOMPARE(local.toJson(), worship[2].toJson());
        const BibleChapter remote = db.loadPlaylist(QStringLiteral("cached_worship_v1")).at(0);
        QCOMPARE(remote.audioUriStr(), QString());
        QVERIFY(!remote.isLocal());

        // Saving again replaces the list; an id moves to the key that saved it last.
        db.savePlaylist({chapter(QStringLiteral("w2"), QStringLiteral("0009"), QStringLiteral("Б"))},
                        QStringLiteral("cached_playlist_v1"));
        // The id is the primary key of the playlist table, so a chapter can belong to one key at a
        // time. Saving w2 here takes it out of the worship list, and b1 and b2 are gone because
        // the list was replaced.
        QCOMPARE(ids(db.loadPlaylist(QStringLiteral("cached_playlist_v1"))), QStringList{QStringLiteral("w2")});
        QCOMPARE(ids(db.loadPlaylist(QStringLiteral("cached_worship_v1"))),
                 (QStringList{QStringLiteral("w1"), QStringLiteral("w3")}));
        // Saving an empty list clears the key.
        db.savePlaylist({}, QStringLiteral("cached_worship_v1"));
        QVERIFY(db.loadPlaylist(QStringLiteral("cached_worship_v1")).isEmpty());
    }

    void reopenedFileKeepsRows()
    {
        test::TestEnv env;
        {
            // The inner block destroys the first database, so the second one has nothing but the
            // file to read from.
            PlayerDb db;
            db.addHistory(history(QStringLiteral("Йоан 03"), QStringLiteral("Йоан"), 16, 316));
            db.addFavorite(FavoriteEntry{QStringLiteral("Йоан 03"), QStringLiteral("Йоан"), 16});
            db.savePlaylist({chapter(QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("d"))},
                            QStringLiteral("cached_bgm_v1"));
        }
        PlayerDb db;
        QCOMPARE(db.getHistory(),
                 QList<HistoryEntry>{history(QStringLiteral("Йоан 03"), QStringLiteral("Йоан"), 16, 316)});
        QCOMPARE(db.getFavorites().size(), 1);
        QCOMPARE(ids(db.loadPlaylist(QStringLiteral("cached_bgm_v1"))), QStringList{QStringLiteral("x")});
    }

    void entryMapForms_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<double>("position");
        QTest::addColumn<qint64>("timestamp");
        // Shaped like a row read from the history table, including the id column that the entries
        // themselves do not carry.
        const auto base = [](QVariant pos, QVariant ts) {
            return QVariantMap{{QStringLiteral("id"), qint64(7)},
                               {QStringLiteral("displayName"), QStringLiteral("d")},
                               {QStringLiteral("folderName"), QStringLiteral("f")},
                               {QStringLiteral("positionSeconds"), pos},
                               {QStringLiteral("timestamp"), ts}};
        };
        QTest::newRow("real position") << base(12.5, qint64(1700000000000)) << 12.5 << qint64(1700000000000);
        // SQLite may hand back an integer where a real is expected, so both must read as a double.
        // Nulls become zero.
        QTest::newRow("integer position") << base(qint64(12), qint64(5)) << 12.0 << qint64(5);
        QTest::newRow("null position") << base(QVariant(), QVariant()) << 0.0 << qint64(0);
    }

    void entryMapForms()
    {
        QFETCH(QVariantMap, map);
        QFETCH(double, position);
        QFETCH(qint64, timestamp);
        const HistoryEntry h = HistoryEntry::fromMap(map);
        QCOMPARE(h, history(QStringLiteral("d"), QStringLiteral("f"), position, timestamp));
        // A QVariantMap sorts its keys, hence the alphabetical list. The id of the source row must
        // not come back out.
        QCOMPARE(h.toMap().keys(), (QStringList{QStringLiteral("displayName"), QStringLiteral("folderName"),
                                                QStringLiteral("positionSeconds"), QStringLiteral("timestamp")}));
        QCOMPARE(HistoryEntry::fromMap(h.toMap()), h);
        // The same map serves for a favorite, which ignores the id and the timestamp and writes
        // back just three keys.
        const FavoriteEntry f = FavoriteEntry::fromMap(map);
        QCOMPARE(f, (FavoriteEntry{QStringLiteral("d"), QStringLiteral("f"), position}));
        QCOMPARE(f.toMap().size(), 3);
        QCOMPARE(FavoriteEntry::fromMap(f.toMap()), f);
    }
};

QTEST_GUILESS_MAIN(TestPlayerDb)
#include "test_player_db.moc"
