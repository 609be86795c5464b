/*
 * Wraps the SQLite C calls so that a failing result code becomes a DatabaseError. The usual path
 * is to construct, bind, call step() while it returns true and read the columns after each such
 * step, then reset() before binding again.
 */
#include "database/sqlite_statement.h"

#include "database/database_error.h"

#include <sqlite3.h>

namespace lumora {

void SqliteStatement::fail(sqlite3 *db, const char *what)
{
    // The message and code are those of the connection's latest failed call, so this must run
    // before another call on the same connection replaces them.
    throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"),
                        db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN);
}

SqliteStatement::SqliteStatement(sqlite3 *db, const char *sql)
    : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        // The destructor does not run when a constructor throws, so cleanup happens here.
        // Finalising a null statement does nothing.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        fail(db, "prepare failed");
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

SqliteStatement &SqliteStatement::bind(int index, const QString &text)
{
    // Bound as UTF-16 without a conversion here; SQLite keeps its own copy.
    const void *data = text.isNull() ? static_cast<const void *>(u"") : text.utf16();
    // The length is in bytes, not characters: "abc" gives 3 * 2 = 6. A null QString is bound as
    // empty text, because a null pointer would bind SQL NULL.
    if (sqlite3_bind_text16(m_stmt, index, data, int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db, "bind failed");
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        fail(m_db, "bind failed");
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail(m_db, "bind failed");
    return *this;
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_db, "step failed");
}

void SqliteStatement::exec()
{
    while (step()) { }
}

void SqliteStatement::reset()
{
    // The result can be ignored: it repeats the error of the last step, which step() has already
    // thrown. Resetting alone keeps the old values; once they are cleared, a parameter not bound
    // again is NULL.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString SqliteStatement::columnName(int column) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, column)); }

QString SqliteStatement::text(int column) const
{
    const auto *data = static_cast<const char16_t *>(sqlite3_column_text16(m_stmt, column));
    // Asked after the text call, which may convert the value to UTF-16 and so change its length.
    // 10 bytes make 5 code units.
    const int bytes = sqlite3_column_bytes16(m_stmt, column);
    return data ? QString::fromUtf16(data, bytes / int(sizeof(char16_t))) : QString();
}

QVariant SqliteStatement::value(int column) const
{
    // The type is read before any conversion, since it is undefined afterwards.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: return QVariant(text(column));
    case SQLITE_BLOB:
        // The bytes are copied, as SQLite's pointer does not survive the next step.
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                                   sqlite3_column_bytes(m_stmt, column)));
    default: return QVariant();
    }
}

QVariantMap SqliteStatement::row() const
{
    QVariantMap map;
    // Columns of the same name overwrite each other and the last one stays, so joins need aliases.
    for (int i = 0, n = columnCount(); i < n; ++i)
        map.insert(columnName(i), value(i));
    return map;
}

void SqliteStatement::execute(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied before the message is freed.
        const std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw DatabaseError(std::string("cannot run ") + sql + ": " + text, sqlite3_extended_errcode(db));
    }
}

} // namespace lumora
