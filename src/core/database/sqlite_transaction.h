#pragma once

struct sqlite3;

namespace lumora {

// Runs a group of statements as one transaction: committed by commit(),
// rolled back when left by an exception.
class SqliteTransaction
{
public:
    explicit SqliteTransaction(sqlite3 *db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;

    void commit();

private:
    sqlite3 *m_db;
    bool m_done = false;
};

} // namespace lumora
