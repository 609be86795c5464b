#include "database/player_db.h"

#include "database/database_error.h"
#include "database/sqlite_statement.h"
#include "platform/app_paths.h"

#include <sqlite3.h>

namespace lumora {

namespace {

// Kept character for character: sqlite_master stores these texts, and every
// player.db, whichever build made it, carries the same ones.
const char *const kCreateStatements[] = {
    "CREATE TABLE history(\n"
    "        id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "        displayName TEXT, folderName TEXT,\n"
    "        positionSeconds REAL, timestamp INTEGER\n"
    "      )",
    "CREATE TABLE favorites(\n"
    "        id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "        displayName TEXT, folderName TEXT, positionSeconds REAL,\n"
    "        UNIQUE(displayName, folderName)\n"
    "      )",
    "CREATE TABLE playlist(\n"
    "        id TEXT PRIMARY KEY,\n"
    "        serialNumber TEXT, folderName TEXT, displayName TEXT,\n"
    "        bookNameFormatted TEXT, chapterNumberFormatted TEXT,\n"
    "        audioUriStr TEXT, pCloudFileId INTEGER,\n"
    "        playlistKey TEXT\n"
    "      )",
};

// Runs a group of statements as one transaction: committed by commit(),
// rolled back when left by an exception.
class Transaction
{
public:
    explicit Transaction(sqlite3 *db)
        : m_db(db)
    {
        SqliteStatement::execute(m_db, "BEGIN IMMEDIATE");
    }
    ~Transaction()
    {
        if (!m_done)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit()
    {
        SqliteStatement::execute(m_db, "COMMIT");
        m_done = true;
    }

private:
    sqlite3 *m_db;
    bool m_done = false;
};

} // namespace

PlayerDb::PlayerDb(QString filePath)
    : m_path(std::move(filePath))
{
}

PlayerDb::~PlayerDb() { sqlite3_close_v2(m_db); }

QString PlayerDb::filePath() const
{
    return m_path.isEmpty() ? AppPaths::dataDir() + QStringLiteral("/player.db") : m_path;
}

sqlite3 *PlayerDb::db()
{
    if (!m_db)
        open();
    return m_db;
}

void PlayerDb::open()
{
    const QString path = filePath();
    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    // The handle is kept only once the schema is known good: any failure
    // below closes it and leaves no connection, so the next call opens again.
    m_db = handle;
    try {
        if (rc != SQLITE_OK)
            SqliteStatement::fail(handle, "cannot open database");
        sqlite3_busy_timeout(handle, 5000);
        SqliteStatement version(handle, "PRAGMA user_version");
        const qint64 current = version.step() ? version.value(0).toLongLong() : 0;
        if (current > kSchemaVersion)
            throw DatabaseError("player.db has schema version " + std::to_string(current)
                                + ", newer than this program knows (" + std::to_string(kSchemaVersion) + ")");
        if (current == 0)
            createSchema();
    } catch (...) {
        sqlite3_close_v2(handle);
        m_db = nullptr;
        throw;
    }
}

void PlayerDb::createSchema()
{
    Transaction tx(m_db);
    for (const char *sql : kCreateStatements)
        SqliteStatement::execute(m_db, sql);
    // A pragma takes no bound parameter; the value is our own constant.
    const std::string setVersion = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
    SqliteStatement::execute(m_db, setVersion.c_str());
    tx.commit();
}

void PlayerDb::savePlaylist(const ChapterList &items, const QString &key)
{
    sqlite3 *h = db();
    Transaction tx(h);
    SqliteStatement(h, "DELETE FROM playlist WHERE playlistKey=?").bind(1, key).exec();
    SqliteStatement insert(h, "INSERT OR REPLACE INTO playlist (id, serialNumber, folderName, displayName, "
                              "bookNameFormatted, chapterNumberFormatted, audioUriStr, pCloudFileId, playlistKey) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const BibleChapter &c : items) {
        insert.bind(1, c.id())
            .bind(2, c.serialNumber())
            .bind(3, c.folderName())
            .bind(4, c.displayName())
            .bind(5, c.bookNameFormatted())
            .bind(6, c.chapterNumberFormatted())
            .bind(7, c.audioUriStr())
            .bind(8, c.pCloudFileId())
            .bind(9, key);
        insert.exec();
        insert.reset();
    }
    tx.commit();
}

ChapterList PlayerDb::loadPlaylist(const QString &key)
{
    SqliteStatement query(db(), "SELECT id, serialNumber, folderName, displayName, bookNameFormatted, "
                                "chapterNumberFormatted, audioUriStr, pCloudFileId FROM playlist "
                                "WHERE playlistKey=? ORDER BY serialNumber");
    query.bind(1, key);
    ChapterList items;
    while (query.step())
        items.append(BibleChapter::fromMap(query.row()));
    return items;
}

void PlayerDb::addHistory(const HistoryEntry &entry)
{
    sqlite3 *h = db();
    // One item keeps one row even if two saves race in two processes.
    Transaction tx(h);
    SqliteStatement find(h, "SELECT id FROM history WHERE displayName=? AND folderName=? LIMIT 1");
    find.bind(1, entry.displayName).bind(2, entry.folderName);
    if (find.step()) {
        SqliteStatement(h, "UPDATE history SET positionSeconds=?, timestamp=? WHERE id=?")
            .bind(1, entry.positionSeconds)
            .bind(2, entry.timestamp)
            .bind(3, find.value(0).toLongLong())
            .exec();
    } else {
        SqliteStatement(h, "INSERT INTO history (displayName, folderName, positionSeconds, timestamp) "
                           "VALUES (?, ?, ?, ?)")
            .bind(1, entry.displayName)
            .bind(2, entry.folderName)
            .bind(3, entry.positionSeconds)
            .bind(4, entry.timestamp)
            .exec();
    }
    SqliteStatement(h, "DELETE FROM history WHERE id NOT IN (SELECT id FROM history ORDER BY timestamp DESC LIMIT ?)")
        .bind(1, qint64(kHistoryLimit))
        .exec();
    tx.commit();
}

QList<HistoryEntry> PlayerDb::getHistory()
{
    SqliteStatement query(db(), "SELECT * FROM history ORDER BY timestamp DESC LIMIT ?");
    query.bind(1, qint64(kHistoryLimit));
    QList<HistoryEntry> rows;
    while (query.step())
        rows.append(HistoryEntry::fromMap(query.row()));
    return rows;
}

QList<FavoriteEntry> PlayerDb::getFavorites()
{
    SqliteStatement query(db(), "SELECT * FROM favorites ORDER BY folderName, displayName");
    QList<FavoriteEntry> rows;
    while (query.step())
        rows.append(FavoriteEntry::fromMap(query.row()));
    return rows;
}

void PlayerDb::addFavorite(const FavoriteEntry &entry)
{
    SqliteStatement(db(), "INSERT OR REPLACE INTO favorites (displayName, folderName, positionSeconds) "
                          "VALUES (?, ?, ?)")
        .bind(1, entry.displayName)
        .bind(2, entry.folderName)
        .bind(3, entry.positionSeconds)
        .exec();
}

void PlayerDb::removeFavorite(const FavoriteEntry &entry)
{
    SqliteStatement(db(), "DELETE FROM favorites WHERE displayName=? AND folderName=?")
        .bind(1, entry.displayName)
        .bind(2, entry.folderName)
        .exec();
}

} // namespace lumora
