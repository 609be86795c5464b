#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

namespace lumora::test {

// A stand-in for the desktop's notification area (org.freedesktop.Notifications)
// on the session bus, on a connection of its own as a real server would be.
// It records every notification it is asked to show and lets a test press a
// notification's buttons or close it as the user would.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown
    {
        uint id = 0;
        uint replacesId = 0;
        QString appName;
        QString icon;
        QString title;
        QString text;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };

    explicit FakeNotificationServer(QObject *parent = nullptr);
    ~FakeNotificationServer() override;

    // Takes the service name; false when the bus or the name cannot be had.
    bool start();

    const QList<Shown> &shown() const { return m_shown; }
    QStringList titles() const;
    // The newest notification's title; empty before the first.
    QString lastTitle() const { return m_shown.isEmpty() ? QString() : m_shown.last().title; }
    // Open notifications: shown, not closed since.
    bool isOpen(uint id) const { return m_open.contains(id); }
    int openCount() const { return int(m_open.size()); }
    const QList<uint> &closedByCaller() const { return m_closedByCaller; }

    // The user presses a button of the notification / closes it.
    void pressButton(uint id, const QString &action);
    void dismiss(uint id);

public slots:
    Q_SCRIPTABLE uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                             const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout);
    Q_SCRIPTABLE void CloseNotification(uint id);
    Q_SCRIPTABLE QStringList GetCapabilities();
    Q_SCRIPTABLE QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);

signals:
    Q_SCRIPTABLE void ActionInvoked(uint id, const QString &actionKey);
    Q_SCRIPTABLE void NotificationClosed(uint id, uint reason);
    // For the test: something was shown or closed.
    void changed();

private:
    QDBusConnection m_bus;
    QList<Shown> m_shown;
    QSet<uint> m_open;
    QList<uint> m_closedByCaller;
    uint m_nextId = 1;
};

} // namespace lumora::test
