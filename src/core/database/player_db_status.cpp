/*
 * Turns the outcome of opening the database into text, once in Bulgarian for the user and once in
 * English for the log. Both methods switch on kind and fill in the paths stored beside it; only
 * the log line includes the reason.
 */
#include "database/player_db_status.h"

#include <QFileInfo>

namespace lumora {

QString PlayerDbStatus::message() const
{
    switch (kind) {
    case Kind::Normal: return {};
    case Kind::SetAside:
        // The notice shows just the file name, while the log gives the full path.
        return QStringLiteral("Базата данни с историята и любимите беше повредена. Запазена е като %1 и започна нова.")
            .arg(QFileInfo(setAsidePath).fileName());
    case Kind::Locked:
        return QStringLiteral("Базата данни се използва от друга програма. Историята и любимите няма да се запазят "
                              "до следващото пускане.");
    case Kind::ReadOnly:
        return QStringLiteral("Папката с данни е само за четене. Промените в историята и любимите няма да се запазят.");
    case Kind::InMemory:
        // InMemory is reached in two ways: a damaged file was renamed but no fresh one could be
        // started, or no file was usable and nothing was renamed. Only the first has a name to
        // show.
        if (!setAsidePath.isEmpty())
            return QStringLiteral("Базата данни беше повредена и е запазена като %1, но нова не може да се създаде. "
                                  "Историята и любимите няма да се запазят.")
                .arg(QFileInfo(setAsidePath).fileName());
        return QStringLiteral("Папката с данни не може да се използва (пълен диск или няма права за запис). "
                              "Историята и любимите няма да се запазят.");
    }
    return {};
}

QString PlayerDbStatus::logText() const
{
    switch (kind) {
    case Kind::Normal: return {};
    case Kind::SetAside:
        // Passing the three texts in one arg() call replaces the markers in a single pass, so a
        // "%2" inside a path is left as it is.
        return QStringLiteral("[PlayerDb] %1 could not be used (%2); set aside as %3, a fresh one started")
            .arg(filePath, reason, setAsidePath);
    case Kind::Locked:
        return QStringLiteral("[PlayerDb] %1 is locked by another program (%2); using a database in memory")
            .arg(filePath, reason);
    case Kind::ReadOnly:
        return QStringLiteral("[PlayerDb] %1 cannot be written (%2); its rows are served from memory")
            .arg(filePath, reason);
    case Kind::InMemory:
        return QStringLiteral("[PlayerDb] %1 cannot be used (%2); using a database in memory").arg(filePath, reason);
    }
    return {};
}

} // namespace lumora
