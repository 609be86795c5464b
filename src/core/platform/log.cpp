/*
 * Writes each line as UTF-8 to standard output, flushes it, then passes the same text to the hook
 * if set.
 */
#include "platform/log.h"

#include <cstdio>

namespace lumora {

namespace {
LogHook g_hook = nullptr;
}

void logLine(const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (g_hook)
        g_hook(line);
}

void setLogHook(LogHook hook) { g_hook = hook; }

} // namespace lumora
