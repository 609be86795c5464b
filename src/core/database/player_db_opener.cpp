#include "database/player_db_opener.h"

#include "database/database_error.h"
#include "database/player_db.h"
#include "database/sqlite_statement.h"
#include "database/sqlite_transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <sqlite3.h>

namespace lumora {

namespace {

// Kept character for character: sqlite_master stores these texts, and every
// player.db, whichever build made it, carries the same ones.
struct TableShape
{
    const char *name;
    const char *createSql;
    const char *columns; // what the program reads and writes, comma-separated
};

const TableShape kTables[] = {
    {"history",
     "CREATE TABLE history(\n"
     "        id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
     "        displayName TEXT, folderName TEXT,\n"
     "        positionSeconds REAL, timestamp INTEGER\n"
     "      )",
     "displayName, folderName, positionSeconds, timestamp"},
    {"favorites",
     "CREATE TABLE favorites(\n"
     "        id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
     "        displayName TEXT, folderName TEXT, positionSeconds REAL,\n"
     "        UNIQUE(displayName, folderName)\n"
     "      )",
     "displayName, folderName, positionSeconds"},
    {"playlist",
     "CREATE TABLE playlist(\n"
     "        id TEXT PRIMARY KEY,\n"
     "        serialNumber TEXT, folderName TEXT, displayName TEXT,\n"
     "        bookNameFormatted TEXT, chapterNumberFormatted TEXT,\n"
     "        audioUriStr TEXT, pCloudFileId INTEGER,\n"
     "        playlistKey TEXT\n"
     "      )",
     "id, serialNumber, folderName, displayName, bookNameFormatted, chapterNumberFormatted, audioUriStr, "
     "pCloudFileId, playlistKey"},
};

enum class Verdict { Ok, Damaged, Busy, Unwritable };

struct Outcome
{
    Verdict verdict = Verdict::Ok;
    QString reason;
};

Verdict classify(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Verdict::Busy;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
    case SQLITE_NOLFS:
    case SQLITE_AUTH: return Verdict::Unwritable;
    default: return Verdict::Damaged; // not a database, corrupt, malformed schema, ...
    }
}

QString fromLatin1(const char *s) { return QString::fromLatin1(s); }

QSet<QString> lowered(const QStringList &names)
{
    QSet<QString> out;
    for (const QString &n : names)
        out.insert(n.toLower());
    return out;
}

QStringList namesFrom(SqliteStatement &query)
{
    QStringList out;
    while (query.step())
        out << query.text(0);
    return out;
}

QSet<QString> columnsOf(sqlite3 *h, const char *table)
{
    SqliteStatement q(h, "SELECT name FROM pragma_table_info(?)");
    q.bind(1, fromLatin1(table));
    return lowered(namesFrom(q));
}

// Saving a favourite replaces the item's old one only through this index.
bool favoritesAreUniquePerItem(sqlite3 *h)
{
    SqliteStatement indexes(h, "SELECT name FROM pragma_index_list('favorites') WHERE \"unique\" = 1");
    const QSet<QString> wanted{QStringLiteral("displayname"), QStringLiteral("foldername")};
    for (const QString &index : namesFrom(indexes)) {
        SqliteStatement info(h, "SELECT name FROM pragma_index_info(?)");
        info.bind(1, index);
        if (lowered(namesFrom(info)) == wanted)
            return true;
    }
    return false;
}

void setSchemaVersion(sqlite3 *h)
{
    // A pragma takes no bound parameter; the value is our own constant.
    const std::string sql = "PRAGMA user_version = " + std::to_string(PlayerDb::kSchemaVersion);
    SqliteStatement::execute(h, sql.c_str());
}

void createSchema(sqlite3 *h, const QSet<QString> &present = {})
{
    SqliteTransaction tx(h);
    for (const TableShape &t : kTables) {
        if (!present.contains(fromLatin1(t.name)))
            SqliteStatement::execute(h, t.createSql);
    }
    setSchemaVersion(h);
    tx.commit();
}

// Decides whether the open file can serve as player.db, and brings a new or
// older one to the schema. Writes nothing to a file it refuses.
Outcome prepare(sqlite3 *h)
{
    try {
        // Reads every page: a file that is not a database or is damaged
        // inside fails here, at the start, not in the middle of a session.
        SqliteStatement check(h, "PRAGMA quick_check(1)");
        const QString verdict = check.step() ? check.text(0) : QString();
        if (verdict != QLatin1String("ok"))
            return {Verdict::Damaged, QStringLiteral("integrity check: ") + verdict};
        SqliteStatement versionQuery(h, "PRAGMA user_version");
        const qint64 version = versionQuery.step() ? versionQuery.value(0).toLongLong() : 0;
        if (version > PlayerDb::kSchemaVersion || version < 0)
            return {
                Verdict::Damaged,
                QStringLiteral("schema version %1, this program knows %2").arg(version).arg(PlayerDb::kSchemaVersion)};
        QSet<QString> present;
        for (const TableShape &t : kTables) {
            const QSet<QString> have = columnsOf(h, t.name);
            if (have.isEmpty())
                continue;
            for (const QString &column : fromLatin1(t.columns).split(QStringLiteral(", "))) {
                if (!have.contains(column.toLower()))
                    return {Verdict::Damaged,
                            QStringLiteral("table %1 has no column %2").arg(fromLatin1(t.name), column)};
            }
            present.insert(fromLatin1(t.name));
        }
        if (present.contains(QStringLiteral("favorites")) && !favoritesAreUniquePerItem(h))
            return {Verdict::Damaged, QStringLiteral("favorites are not unique per item")};
        const qsizetype all = qsizetype(std::size(kTables));
        if (present.size() == all) {
            // Tables made by a build that never set the version: adopted.
            if (version == 0)
                setSchemaVersion(h);
            return {};
        }
        if (version == 0 && present.isEmpty()) {
            createSchema(h);
            return {};
        }
        QStringList missing;
        for (const TableShape &t : kTables) {
            if (!present.contains(fromLatin1(t.name)))
                missing << fromLatin1(t.name);
        }
        return {Verdict::Damaged, QStringLiteral("missing table ") + missing.join(QStringLiteral(", "))};
    } catch (const DatabaseError &e) {
        return {classify(e.code()), QString::fromUtf8(e.what())};
    }
}

struct Attempt
{
    sqlite3 *handle = nullptr;
    Outcome outcome;
};

Attempt attempt(const QString &path, int busyTimeoutMs)
{
    sqlite3 *h = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &h,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const QString reason = QString::fromUtf8(h ? sqlite3_errmsg(h) : sqlite3_errstr(rc));
        const int code = h ? sqlite3_extended_errcode(h) : rc;
        sqlite3_close_v2(h);
        return {nullptr, {classify(code), reason}};
    }
    sqlite3_extended_result_codes(h, 1);
    sqlite3_busy_timeout(h, busyTimeoutMs);
    Outcome outcome = prepare(h);
    // SQLite falls back to reading a file it may not write; then nothing
    // the user does would be kept, and every save would fail.
    if (outcome.verdict == Verdict::Ok && sqlite3_db_readonly(h, "main") == 1)
        outcome = {Verdict::Unwritable, QStringLiteral("the file cannot be written")};
    if (outcome.verdict != Verdict::Ok) {
        sqlite3_close_v2(h);
        h = nullptr;
    }
    return {h, outcome};
}

sqlite3 *openMemory()
{
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(":memory:", &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(h);
        throw DatabaseError("cannot open a database in memory", SQLITE_NOMEM);
    }
    sqlite3_extended_result_codes(h, 1);
    return h;
}

sqlite3 *emptyMemory()
{
    sqlite3 *h = openMemory();
    try {
        createSchema(h);
    } catch (...) {
        sqlite3_close_v2(h);
        throw;
    }
    return h;
}

// The rows of a file that can be read but not written, in memory; none when
// it cannot be read or is not usable either.
sqlite3 *copyToMemory(const QString &path)
{
    sqlite3 *source = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(source);
        return nullptr;
    }
    sqlite3 *copy = openMemory();
    sqlite3_backup *backup = sqlite3_backup_init(copy, "main", source, "main");
    const bool copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    sqlite3_backup_finish(backup);
    sqlite3_close_v2(source);
    if (!copied || prepare(copy).verdict != Verdict::Ok) {
        sqlite3_close_v2(copy);
        return nullptr;
    }
    return copy;
}

// Renames the file (and the journal beside it, which belongs to it and
// would otherwise be played back into the fresh file) to a name of its own.
QString setAside(const QString &path, QString &error)
{
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-damaged-")
                         + stamp;
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString target = base + suffix;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(target + QStringLiteral("-journal")); ++n)
        target = base + QLatin1Char('-') + QString::number(n) + suffix;
    QFile file(path);
    if (!file.rename(target)) {
        error = file.errorString();
        return {};
    }
    for (const char *sidecar : {"-journal", "-wal", "-shm"}) {
        const QString from = path + QLatin1String(sidecar);
        if (QFileInfo::exists(from))
            QFile::rename(from, target + QLatin1String(sidecar));
    }
    return target;
}

// Copies what can still be read from the set-aside file into the fresh one,
// table by table; a table that cannot be read is left behind. The old file
// is opened immutable: nothing is written to it, not even a journal replay.
void salvage(sqlite3 *h, const QString &from)
{
    QUrl url = QUrl::fromLocalFile(from);
    url.setQuery(QStringLiteral("immutable=1"));
    try {
        SqliteStatement(h, "ATTACH DATABASE ? AS damaged").bind(1, url.toString(QUrl::FullyEncoded)).exec();
    } catch (const DatabaseError &) {
        return;
    }
    for (const TableShape &t : kTables) {
        const std::string sql = std::string("INSERT OR IGNORE INTO main.") + t.name + " (" + t.columns + ") SELECT "
                                + t.columns + " FROM damaged." + t.name;
        try {
            SqliteTransaction tx(h);
            SqliteStatement::execute(h, sql.c_str());
            tx.commit();
        } catch (const DatabaseError &) {
        }
    }
    sqlite3_exec(h, "DETACH DATABASE damaged", nullptr, nullptr, nullptr);
    try {
        SqliteStatement(h,
                        "DELETE FROM history WHERE id NOT IN (SELECT id FROM history ORDER BY timestamp DESC LIMIT ?)")
            .bind(1, qint64(PlayerDb::kHistoryLimit))
            .exec();
    } catch (const DatabaseError &) {
    }
}

PlayerDbOpener::Opened inMemory(PlayerDbStatus status, PlayerDbStatus::Kind kind, sqlite3 *handle = nullptr)
{
    status.kind = kind;
    return {handle ? handle : emptyMemory(), std::move(status)};
}

} // namespace

PlayerDbOpener::Opened PlayerDbOpener::open(const QString &path, int busyTimeoutMs)
{
    using Kind = PlayerDbStatus::Kind;
    PlayerDbStatus status;
    status.filePath = path;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        status.reason = QStringLiteral("%1 is not a file").arg(path);
        return inMemory(status, Kind::InMemory);
    }
    QDir().mkpath(info.absolutePath());

    Attempt first = attempt(path, busyTimeoutMs);
    status.reason = first.outcome.reason;
    switch (first.outcome.verdict) {
    case Verdict::Ok: status.reason.clear(); return {first.handle, status};
    case Verdict::Busy: return inMemory(status, Kind::Locked);
    case Verdict::Unwritable:
        if (sqlite3 *copy = QFileInfo(path).size() > 0 ? copyToMemory(path) : nullptr)
            return inMemory(status, Kind::ReadOnly, copy);
        return inMemory(status, Kind::InMemory);
    case Verdict::Damaged: break;
    }

    QString renameError;
    status.setAsidePath = setAside(path, renameError);
    if (status.setAsidePath.isEmpty()) {
        status.reason += QStringLiteral("; cannot set it aside: ") + renameError;
        return inMemory(status, Kind::InMemory);
    }
    Attempt fresh = attempt(path, busyTimeoutMs);
    if (fresh.outcome.verdict != Verdict::Ok) {
        status.reason += QStringLiteral("; a fresh file failed too: ") + fresh.outcome.reason;
        return inMemory(status, Kind::InMemory);
    }
    salvage(fresh.handle, status.setAsidePath);
    status.kind = Kind::SetAside;
    return {fresh.handle, status};
}

} // namespace lumora
