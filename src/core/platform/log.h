#pragma once

#include <QString>

namespace lumora {

// One plain line on standard output, flushed at once, as "[Tag] text".
// The whole line is passed in so that the fixed texts stay greppable.
void logLine(const QString &line);

// Tests can watch the log: every line is also handed to this hook when set.
using LogHook = void (*)(const QString &line);
void setLogHook(LogHook hook);

} // namespace lumora
