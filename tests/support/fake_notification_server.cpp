/*
 * Answers notification calls on the session bus and keeps them in memory for a test to inspect.
 * Notify appends each call to a history and puts its id in the set of open ones; CloseNotification
 * and dismiss take ids out of that set, and all three emit changed. Bus clients can reach the
 * object only once start has succeeded.
 */
#include "fake_notification_server.h"

namespace lumora::test {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

FakeNotificationServer::FakeNotificationServer(QObject *parent)
    : QObject(parent)
    , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-notification-server")))
{
}

FakeNotificationServer::~FakeNotificationServer()
{
    m_bus.unregisterObject(kPath);
    m_bus.unregisterService(kService);
    QDBusConnection::disconnectFromBus(m_bus.name());
}

bool FakeNotificationServer::start()
{
    // The object is registered before the name, so a client that sees the name can already call
    // it; the first failure ends the chain.
    return m_bus.isConnected()
           && m_bus.registerObject(kPath, this,
                                   QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals)
           && m_bus.registerService(kService);
}

QStringList FakeNotificationServer::titles() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out.append(s.title);
    return out;
}

uint FakeNotificationServer::Notify(const QString &appName, uint replacesId, const QString &icon,
                                    const QString &summary, const QString &body, const QStringList &actions,
                                    const QVariantMap &hints, int timeout)
{
    // A replaced notification keeps its id; one that is gone is shown anew.
    const uint id = replacesId != 0 && m_open.contains(replacesId) ? replacesId : m_nextId++;
    // With one notification shown so far, replacing id 1 while it is open returns 1 again, but
    // after dismiss(1) the same call returns 2.
    m_open.insert(id);
    m_shown.append({id, replacesId, appName, icon, summary, body, actions, hints, timeout});
    emit changed();
    return id;
}

void FakeNotificationServer::CloseNotification(uint id)
{
    m_closedByCaller.append(id);
    // Only an id that is still open gives NotificationClosed; reason 3 means closed by a call, 2
    // in dismiss means by the user.
    if (m_open.remove(id))
        emit NotificationClosed(id, 3);
    emit changed();
}

QStringList FakeNotificationServer::GetCapabilities()
{
    return {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("persistence")};
}

QString FakeNotificationServer::GetServerInformation(QString &vendor, QString &version, QString &specVersion)
{
    vendor = QStringLiteral("Lumora tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake-notification-server");
}

void FakeNotificationServer::pressButton(uint id, const QString &action) { emit ActionInvoked(id, action); }

void FakeNotificationServer::dismiss(uint id)
{
    if (m_open.remove(id))
        emit NotificationClosed(id, 2);
    emit changed();
}

} // namespace lumora::test
