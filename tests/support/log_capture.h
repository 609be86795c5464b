#pragma once

// The program's log, kept for tests to read: install the hook with
// lumora::setLogHook(&captureLogLine) and read capturedLog().

#include "platform/log.h"

#include <QStringList>

namespace lumora::test {

inline QStringList &capturedLog()
{
    static QStringList lines;
    return lines;
}

inline void captureLogLine(const QString &line) { capturedLog().append(line); }

// Starts a fresh capture; the hook is removed with stopCapture.
inline void startCapture()
{
    capturedLog().clear();
    setLogHook(&captureLogLine);
}

inline void stopCapture() { setLogHook(nullptr); }

} // namespace lumora::test
