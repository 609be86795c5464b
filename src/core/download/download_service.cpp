/*
 * Runs the download queue as a task of its own and turns its callbacks into signals and listener
 * calls. startDownload clears the flags of the last run, marks the service as running and starts
 * the task. After that, cancel and setPaused only change flags, which the queue polls. Its
 * messages pass through deliver, and a failure arrives there as an "error" message before the
 * running state ends.
 */
#include "download/download_service.h"

#include "download/download_queue.h"
#include "platform/task_watch.h"

#include <QPointer>

namespace lumora {

DownloadService::DownloadService(QObject *parent)
    : QObject(parent)
    , m_connectTimeout(PCloudService::kConnectTimeout)
{
}

void DownloadService::startDownload(const QStringList &types)
{
    // A cancel left from the last run would stop the new queue before its first file.
    _desktopCancelled = false;
    setPaused(false);
    setRunning(true);
    // Not awaited: the task runs on by itself and checks this object after
    // every wait.
    startWatched(_runDesktopDownload(types), QStringLiteral("[Download] queue"));
}

QCoro::Task<bool> DownloadService::isRunning() const { co_return _desktopRunning; }

QCoro::Task<void> DownloadService::cancel()
{
    // The queue notices this at its next check, within about 500 ms when paused; isRunning stays
    // true until the task has ended.
    _desktopCancelled = true;
    setPaused(false);
    co_return;
}

void DownloadService::setPaused(bool paused)
{
    // Only a running queue can be held; a pause left over would hold the
    // next start.
    paused = paused && _desktopRunning && !_desktopCancelled;
    if (_desktopPaused == paused)
        return;
    _desktopPaused = paused;
    emit pausedChanged();
}

int DownloadService::addProgressListener(Listener listener)
{
    // Handles only count up, so an old one cannot remove a newer listener.
    const int handle = m_nextHandle++;
    _desktopListeners.append({handle, std::move(listener)});
    return handle;
}

void DownloadService::removeProgressListener(int handle)
{
    _desktopListeners.removeIf([handle](const auto &entry) { return entry.first == handle; });
}

void DownloadService::deliver(const QVariantMap &message)
{
    // A listener may remove itself while being called.
    const auto listeners = _desktopListeners;
    // The loop runs over a copy, so a listener removed during it still gets this message.
    for (const auto &entry : listeners)
        entry.second(message);
    emit progressMessage(message);
}

void DownloadService::setRunning(bool running)
{
    if (_desktopRunning == running)
        return;
    // Changed before the pause is lifted, so that a slot of pausedChanged cannot pause a queue
    // that has ended: setPaused refuses it.
    _desktopRunning = running;
    if (!running)
        setPaused(false);
    emit runningChanged();
}

QCoro::Task<void> DownloadService::_runDesktopDownload(QStringList types)
{
    // The service may be destroyed while the queue waits. The pointer is then null, which the
    // queue reads as cancelled and not paused, so it stops.
    QPointer<DownloadService> self(this);
    try {
        // Started in a statement of its own: GCC 12 destroys temporaries of a
        // co_await expression twice.
        QCoro::Task<void> queue = runDownloadQueue([self] { return !self || self->_desktopCancelled; },
                                                   [self] { return self && self->_desktopPaused; },
                                                   [self](const QVariantMap &message) {
                                                       if (self)
                                                           self->deliver(message);
                                                   },
                                                   [self](const QString &title, const QString &text) {
                                                       if (self)
                                                           emit self->notificationChanged(title, text);
                                                   },
                                                   types, m_connectTimeout);
        co_await queue;
    } catch (const std::exception &e) {
        if (self)
            self->deliver({{QStringLiteral("error"), QString::fromUtf8(e.what())}});
    }
    // Reached after success, failure and cancel alike. A cancelled queue sends no "done" message,
    // so runningChanged is what tells its end.
    if (self)
        self->setRunning(false);
}

} // namespace lumora
