#pragma once

class QQuickWindow;

namespace lumora {

// Logs once, as the window's first frame is swapped, how long after the
// process began that was: "[Start] first frame <n> ms after the process
// started". What a launcher adds before the process (a build check, a
// server) is measured against this line.
void reportFirstFrame(QQuickWindow *window);

// Lets the engines' players start (load libmpv) as the window's first frame
// is swapped; the entry point held them (MpvEngine::holdStarts) before it
// made the services. Without a window they start at once.
void releasePlayersAtFirstFrame(QQuickWindow *window);

// Milliseconds since this process was started by the kernel; -1 when the
// system does not say.
long long msSinceProcessStart();

} // namespace lumora
