#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace lumora {

// One prepared statement, finalised with the object. Values are only ever
// bound, never written into the SQL text. Every failure throws DatabaseError.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, const char *sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Parameters are numbered from 1, as in SQLite.
    SqliteStatement &bind(int index, const QString &text);
    SqliteStatement &bind(int index, double value);
    SqliteStatement &bind(int index, qint64 value);

    // Steps once: true while a row is available, false when done.
    bool step();
    // Runs to the end, ignoring rows.
    void exec();
    // Makes the statement ready to be bound and run again.
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // Text as QString, integer as qint64, real as double, null as invalid.
    QVariant value(int column) const;
    QString text(int column) const;
    // The current row as a map from column name to value().
    QVariantMap row() const;

    // Runs one statement without parameters or results (BEGIN, COMMIT, ...).
    static void execute(sqlite3 *db, const char *sql);
    [[noreturn]] static void fail(sqlite3 *db, const char *what);

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace lumora
