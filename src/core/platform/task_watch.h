#pragma once

#include "platform/log.h"

#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>

namespace lumora {

// Starts a task that nobody awaits. Its failure is written to the log as
// "<what> ERROR: <reason>" instead of being dropped with the task; the task
// itself checks, after each of its waits, that what it works on still exists.
template <typename T> void startWatched(QCoro::Task<T> task, QString what)
{
    [](QCoro::Task<T> started, QString label) -> QCoro::Task<> {
        try {
            co_await std::move(started);
        } catch (const std::exception &e) {
            logLine(label + QStringLiteral(" ERROR: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            logLine(label + QStringLiteral(" ERROR: unknown error"));
        }
    }(std::move(task), std::move(what));
}

} // namespace lumora
