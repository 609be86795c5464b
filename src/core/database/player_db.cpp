/*
 * Stores playlists, listening history and favourites in SQLite through one connection that is
 * opened on first use. The reading and writing methods get the handle from db(), which leaves the
 * first opening to PlayerDbOpener and keeps the resulting status beside the handle. Writes that
 * take several statements run inside a SqliteTransaction and count only once commit() is reached;
 * the favourites need one statement each and go without. Nothing here locks m_db, so calls on one
 * object must not overlap.
 */
#include "database/player_db.h"

#include "database/player_db_opener.h"
#include "database/sqlite_statement.h"
#include "database/sqlite_transaction.h"
#include "platform/app_paths.h"
#include "platform/log.h"

#include <sqlite3.h>

namespace lumora {

PlayerDb::PlayerDb(QString filePath, int busyTimeoutMs)
    : m_path(std::move(filePath))
    , m_busyTimeoutMs(busyTimeoutMs)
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

const PlayerDbStatus &PlayerDb::status()
{
    // Until the file has been opened m_status holds only its defaults, which would read as Normal.
    db();
    return m_status;
}

void PlayerDb::open()
{
    // If this throws, m_db stays null and the next call to db() tries again.
    PlayerDbOpener::Opened opened = PlayerDbOpener::open(filePath(), m_busyTimeoutMs);
    m_db = opened.handle;
    m_status = std::move(opened.status);
    if (m_status.needsNotice())
        logLine(m_status.logText());
}

void PlayerDb::savePlaylist(const ChapterList &items, const QString &key)
{
    sqlite3 *h = db();
    SqliteTransaction tx(h);
    SqliteStatement(h, "DELETE FROM playlist WHERE playlistKey=?").bind(1, key).exec();
    // The id is the primary key across all lists, so clearing this key's rows does not rule out a
    // conflict. REPLACE then takes the row over from the other list; of two items with the same id
    // in one list, the later stays.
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
        // SQLite refuses new bindings on a statement that has been stepped but not reset, so the
        // next turn depends on this.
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
    while (query.step()) {
        // One unreadable row of a cache must not cost the whole list.
        try {
            // Only a badly formed row is forgiven; a database error still ends the load.
            items.append(BibleChapter::fromMap(query.row()));
        } catch (const ChapterFormatError &e) {
            logLine(QStringLiteral("[PlayerDb] skipped a row of %1: %2").arg(key, QString::fromUtf8(e.what())));
        }
    }
    return items;
}

void PlayerDb::addHistory(const HistoryEntry &entry)
{
    sqlite3 *h = db();
    // One item keeps one row even if two saves race in two processes.
    SqliteTransaction tx(h);
    // The history table has no unique index on these two columns, unlike favorites, so the
    // existing row has to be looked up before choosing between update and insert.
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
    // With 150 rows stored, a new item makes 151 and the one with the lowest timestamp goes, even
    // if that is the entry just added.
    SqliteStatement(h, "DELETE FROM history WHERE id NOT IN (SELECT id FROM history ORDER BY timestamp DESC LIMIT ?)")
        .bind(1, qint64(kHistoryLimit))
        .exec();
    tx.commit();
}

QList<HistoryEntry> PlayerDb::getHistory()
{
    // The limit matters here too: a file adopted on opening is not trimmed, so it may hold more
    // rows until the next addHistory().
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
    // REPLACE works through the table's UNIQUE(displayName, folderName): the old row is deleted
    // and the new one gets a fresh id, so a favourite's id does not survive a second save.
    SqliteStatement(db(), "INSERT OR REPLACE INTO favorites (displayName, folderName, positionSeconds) "
                          "VALUES (?, ?, ?)")
        .bind(1, entry.displayName)
        .bind(2, entry.folderName)
        .bind(3, entry.positionSeconds)
        .exec();
}

void PlayerDb::removeFavorite(const FavoriteEntry &entry)
{
    // Matches on the same pair that makes a favourite unique, so at most one row goes; when none
    // matches, nothing happens.
    SqliteStatement(db(), "DELETE FROM favorites WHERE displayName=? AND folderName=?")
        .bind(1, entry.displayName)
        .bind(2, entry.folderName)
        .exec();
}

} // namespace lumora
