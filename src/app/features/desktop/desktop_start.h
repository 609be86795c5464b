#pragma once

class QGuiApplication;

namespace lumora {

// What the program tells the desktop about itself before the window opens:
// its desktop-entry name (so the shell pairs the window with the launcher and
// its icon), the window icon and Qt's stock texts in Bulgarian. (The dark
// palette of what Qt draws itself comes with the program's
// qtquickcontrols2.conf.)
void prepareDesktopStart(QGuiApplication &app);

} // namespace lumora
