#pragma once

#include <QDBusConnection>

namespace lumora {

// The user's session bus, which carries the media keys and the notification
// area. Without one (a bare X session, a container) the program runs as
// before; this says so in one log line, and the parts given the unconnected
// bus stay quiet.
QDBusConnection desktopSessionBus();

} // namespace lumora
