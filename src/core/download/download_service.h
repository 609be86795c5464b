#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <qcoro/qcorotask.h>

namespace lumora {

// The desktop runner of the download queue: runs it on the application's
// event loop and hands every progress message to the registered listeners,
// in registration order, and every notification text (title and text) to
// notificationChanged, for the desktop's notification area. It pauses between
// files. One per application.
class DownloadService : public QObject
{
    Q_OBJECT

public:
    using Listener = std::function<void(const QVariantMap &)>;

    explicit DownloadService(QObject *parent = nullptr);

    // Starts the queue for the kinds and returns at once. It does not refuse
    // a second start; callers ask isRunning first.
    void startDownload(const QStringList &types);
    QCoro::Task<bool> isRunning() const;
    // Takes effect between files.
    QCoro::Task<void> cancel();
    // Holds the queue before its next file (the file in flight is finished);
    // a new start or a cancel ends the pause.
    void setPaused(bool paused);
    bool paused() const { return _desktopPaused; }

    // Returns a handle for removeProgressListener.
    int addProgressListener(Listener listener);
    void removeProgressListener(int handle);

    bool running() const { return _desktopRunning; }
    // Cancelled and not started again since.
    bool cancelled() const { return _desktopCancelled; }
    // For tests and hosts that need a shorter wait for pCloud to answer.
    void setConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }

signals:
    void runningChanged();
    void pausedChanged();
    // The queue's notification texts, as a background task would show them.
    void notificationChanged(const QString &title, const QString &text);
    // The same messages as the listeners get, for QML.
    void progressMessage(const QVariantMap &message);

private:
    QCoro::Task<void> _runDesktopDownload(QStringList types);
    void deliver(const QVariantMap &message);
    void setRunning(bool running);

    bool _desktopCancelled = false;
    bool _desktopRunning = false;
    bool _desktopPaused = false;
    QList<std::pair<int, Listener>> _desktopListeners;
    int m_nextHandle = 1;
    std::chrono::milliseconds m_connectTimeout;
};

} // namespace lumora
