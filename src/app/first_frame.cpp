#include "first_frame.h"

#include "audio/mpv_engine.h"
#include "platform/log.h"

#include <QFile>
#include <QQuickWindow>

#include <atomic>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace lumora {

long long msSinceProcessStart()
{
    // Field 22 of /proc/self/stat: the start in clock ticks after boot. The
    // command name (field 2) may hold spaces, so count from its closing ')'.
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    constexpr int kStartTimeAfterName = 22 - 3;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (fields.size() <= kStartTimeAfterName || ticksPerSecond <= 0)
        return -1;
    bool ok = false;
    const long long startTicks = fields.at(kStartTimeAfterName).toLongLong(&ok);
    timespec now{};
    if (!ok || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const long long nowMs = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return nowMs - startTicks * 1000 / ticksPerSecond;
}

void reportFirstFrame(QQuickWindow *window)
{
    if (!window)
        return;
    // Swapped on the render thread: the time is read there, at the swap,
    // and the line written on the window's own thread.
    auto done = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, done] {
            if (done->exchange(true))
                return;
            const long long ms = msSinceProcessStart();
            QMetaObject::invokeMethod(window, [ms] {
                logLine(QStringLiteral("[Start] first frame %1 ms after the process started").arg(ms));
            });
        },
        Qt::DirectConnection);
}

void releasePlayersAtFirstFrame(QQuickWindow *window)
{
    if (!window) {
        MpvEngine::releaseStarts();
        return;
    }
    QObject::connect(window, &QQuickWindow::frameSwapped, window, &MpvEngine::releaseStarts, Qt::DirectConnection);
}

} // namespace lumora
