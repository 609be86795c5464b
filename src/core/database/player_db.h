#pragma once

#include "database/player_db_status.h"
#include "models/bible_chapter.h"
#include "models/favorite_entry.h"
#include "models/history_entry.h"

#include <QList>
#include <QString>
#include <memory>

struct sqlite3;

namespace lumora {

// The listening history (one row per item, at most 150), the favourite
// positions (one per item) and the cached playlists from pCloud, in one
// SQLite file, player.db in the data folder.
//
// The process has one, made by the entry point and handed to whoever needs
// it. The calls are synchronous: each is a few milliseconds of SQLite work on
// the loop's thread, and a coroutine simply calls them. None catches errors:
// a failure throws DatabaseError to the caller. The connection opens on the
// first call, whatever state the file is in (see PlayerDbOpener): a damaged
// file is set aside for a fresh one, and where no file can be used a
// database in memory serves the run; status() tells which.
class PlayerDb
{
public:
    static constexpr int kSchemaVersion = 1;
    static constexpr int kHistoryLimit = 150;
    // How long a call waits for another program's lock on the file.
    static constexpr int kBusyTimeoutMs = 5000;

    // A database on the given file; empty means player.db in the data folder.
    explicit PlayerDb(QString filePath = {}, int busyTimeoutMs = kBusyTimeoutMs);
    ~PlayerDb();
    PlayerDb(const PlayerDb &) = delete;
    PlayerDb &operator=(const PlayerDb &) = delete;

    // The open connection, opening (and on a new file creating) it first.
    sqlite3 *db();
    // The file in use, or the one the next open will use.
    QString filePath() const;
    // What opening the file had to do (opening it first): for the window's
    // notice when the file was set aside or cannot be used.
    const PlayerDbStatus &status();

    // Replaces the list stored under the key, in one transaction. An item
    // whose id is stored under another key moves to this one.
    void savePlaylist(const ChapterList &items, const QString &key);
    // The list stored under the key, ordered by serialNumber; empty if none.
    // A row that is not a chapter (a NULL where a text belongs) is left out.
    ChapterList loadPlaylist(const QString &key);

    // Updates the item's row, or adds one, then keeps the newest kHistoryLimit rows.
    void addHistory(const HistoryEntry &entry);
    // The newest kHistoryLimit rows, newest first.
    QList<HistoryEntry> getHistory();

    // All favourites, ordered by folderName, then displayName.
    QList<FavoriteEntry> getFavorites();
    // Stores the favourite, replacing the one of the same item.
    void addFavorite(const FavoriteEntry &entry);
    // Deletes the favourite of the same item; its position is not compared.
    void removeFavorite(const FavoriteEntry &entry);

private:
    void open();

    QString m_path;
    int m_busyTimeoutMs;
    sqlite3 *m_db = nullptr;
    PlayerDbStatus m_status;
};

} // namespace lumora
