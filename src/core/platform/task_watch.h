#pragma once

#include "platform/log.h"

#include <QObject>
#include <QPointer>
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

// The same for a task of an owner's: its failure is logged only while the
// owner lives. Once the owner is gone, so is what the task worked on (an
// engine's player, say), and its failure says nothing the user must know.
template <typename T> void startWatched(QCoro::Task<T> task, QString what, const QObject *owner)
{
    [](QCoro::Task<T> started, QString label, QPointer<const QObject> alive) -> QCoro::Task<> {
        try {
            co_await std::move(started);
        } catch (const std::exception &e) {
            if (alive)
                logLine(label + QStringLiteral(" ERROR: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            if (alive)
                logLine(label + QStringLiteral(" ERROR: unknown error"));
        }
    }(std::move(task), std::move(what), QPointer<const QObject>(owner));
}

} // namespace lumora
