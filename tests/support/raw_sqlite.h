#pragma once

#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace lumora::test {

// The first column of every row the query gives, read with a connection of
// its own, as another program would read the file.
inline QStringList rawQuery(const QString &path, const char *sql)
{
    sqlite3 *h = nullptr;
    QStringList out;
    if (sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

} // namespace lumora::test
