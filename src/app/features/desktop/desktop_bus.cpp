/*
 * Fetches the session bus connection and returns it connected or not, so callers have to test
 * isConnected() themselves.
 */
#include "desktop_bus.h"

#include "platform/log.h"

#include <QDBusError>

namespace lumora {

QDBusConnection desktopSessionBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        logLine(QStringLiteral("[Desktop] Няма D-Bus сесия: без мултимедийни клавиши и известия за свалянето (%1)")
                    .arg(bus.lastError().message()));
    return bus;
}

} // namespace lumora
