#pragma once

#include "database/player_db_status.h"

#include <QString>

struct sqlite3;

namespace lumora {

// Opens player.db whatever state it is found in, so that the program always
// has a database to work with:
// - a new or empty file gets the schema; a file that holds the three tables
//   without a schema version (an older build's) is adopted as it stands;
// - a file that is not a database, is damaged inside, lacks a table or a
//   column, or carries a newer schema is renamed (never deleted), and a
//   fresh file is started with the rows that can still be read out of it;
// - a file locked by another program, a folder that cannot be written, a
//   full disk: a database in memory serves the run (with the file's rows
//   when it can at least be read), and the file is left as it is.
// The status says which of these happened.
class PlayerDbOpener
{
public:
    struct Opened
    {
        sqlite3 *handle = nullptr; // owned by the caller
        PlayerDbStatus status;
    };

    // Throws DatabaseError only when not even a database in memory can be
    // made (out of memory).
    static Opened open(const QString &path, int busyTimeoutMs);
};

} // namespace lumora
