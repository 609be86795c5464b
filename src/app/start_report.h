#pragma once

class QQuickWindow;

namespace lumora {

// Logs once, as the window's first frame is swapped, how long after the
// process began that was: "[Start] first frame <n> ms after the process
// started". What a launcher adds before the process (a build check, a
// server) is measured against this line.
void reportFirstFrame(QQuickWindow *window);

// Milliseconds since this process was started by the kernel; -1 when the
// system does not say.
long long msSinceProcessStart();

} // namespace lumora
