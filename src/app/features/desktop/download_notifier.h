#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class QDBusPendingCallWatcher;

namespace lumora {

class DownloadService;

// Shows the download runner's progress in the desktop's notification area
// (org.freedesktop.Notifications), one notification replaced in place, with
// "Пауза" and "Отказ" buttons that pause and cancel the runner: the desktop's
// stand-in for a background task's persistent notification.
//
// Updates go out one at a time and only the newest waits, so a queue that
// races through files already on disk costs a handful of bus calls, not one
// per file. A notification the user closed stays closed until the end of
// that download. Without a notification service (or a bus) the download runs
// as before and one line is logged.
class DownloadNotifier : public QObject
{
    Q_OBJECT

public:
    static inline const QString kPauseAction = QStringLiteral("btn_pause");
    static inline const QString kCancelAction = QStringLiteral("btn_cancel");

    DownloadNotifier(DownloadService &downloads, QDBusConnection bus, QObject *parent = nullptr);
    // Takes a notification that still shows away with the program.
    ~DownloadNotifier() override;

private slots:
    void onActionInvoked(uint id, const QString &action);
    void onNotificationClosed(uint id, uint reason);

private:
    enum class Stage { running, done, failed };
    struct Content
    {
        QString title;
        QString text;
        Stage stage = Stage::running;
        int percent = -1;
    };

    void onNotify(const QString &title, const QString &text);
    void onMessage(const QVariantMap &message);
    void onRunningChanged();
    void onPausedChanged();
    // The paused notification, with the progress so far.
    Content paused() const;
    void show(const Content &content);
    void send(const Content &content);
    void onSent(QDBusPendingCallWatcher *watcher);
    void close();

    DownloadService &m_downloads;
    QDBusConnection m_bus;
    uint m_id = 0;
    bool m_inFlight = false;
    bool m_closeWhenSent = false;
    std::optional<Content> m_waiting;
    // What the queue last said, shown again when a pause ends.
    Content m_progress;
    // Files finished and files in all, from the queue's last message; the
    // total is -1 until the list is in.
    int m_current = 0;
    int m_total = -1;
    // The download reached its end (done or failed) and said so.
    bool m_ended = false;
    bool m_dismissed = false;
    uint m_actedOn = 0;
    bool m_failureLogged = false;
};

} // namespace lumora
