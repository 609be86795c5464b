#pragma once

#include "download/download_task_host.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace lumora {

// The background-task runner of the download queue, for hosts with a
// background-task facility: runs the queue in the task, shows progress in
// the persistent notification, offers pause and cancel there, and sends
// every progress message to the main side.
class DownloadTaskHandler : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kFinalNoticeTime{3000};

    explicit DownloadTaskHandler(DownloadTaskHost &host, QObject *parent = nullptr);

    // Reads the kinds from "_dl_types" and starts the queue without waiting.
    void onStart();
    // {action: "cancel"} cancels.
    void onReceiveData(const QVariant &data);
    // "btn_pause" toggles the pause, "btn_cancel" cancels.
    void onNotificationButtonPressed(const QString &id);

    QCoro::Task<void> _runDownload(QStringList types);

    bool paused() const { return _paused; }
    bool cancelled() const { return _cancelled; }
    bool running() const { return _running; }

    // How long the last notification stays before the service stops, and
    // the wait for pCloud to answer; tests shorten both.
    void setFinalNoticeTime(std::chrono::milliseconds time) { m_finalNoticeTime = time; }
    void setConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }

private:
    // A progress message of the queue: its count, shown at once while paused.
    void counted(const QVariantMap &message);

    DownloadTaskHost &m_host;
    bool _paused = false;
    bool _cancelled = false;
    bool _running = false;
    // What the notification says, kept for the pause: the queue's last words
    // and the count (-1 before the listing is in).
    QString m_lastTitle;
    QString m_lastText;
    int m_finished = 0;
    int m_total = -1;
    std::chrono::milliseconds m_finalNoticeTime = kFinalNoticeTime;
    std::chrono::milliseconds m_connectTimeout;
};

// The entry point the background-task facility calls inside the task: installs
// a fresh handler with every flag false.
void startDownloadTask(DownloadTaskHost &host);

} // namespace lumora
