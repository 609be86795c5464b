/*
 * Ties BEGIN and ROLLBACK to the object's lifetime.
 */
#include "database/sqlite_transaction.h"

#include "database/sqlite_statement.h"

#include <sqlite3.h>

namespace lumora {

SqliteTransaction::SqliteTransaction(sqlite3 *db)
    : m_db(db)
{
    // Takes the write lock now, not at the first write.
    SqliteStatement::execute(m_db, "BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction()
{
    if (!m_done)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit()
{
    SqliteStatement::execute(m_db, "COMMIT");
    // Reached only if COMMIT succeeded; otherwise the destructor rolls back.
    m_done = true;
}

} // namespace lumora
