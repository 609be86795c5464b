#include "download_notifier.h"

#include "download/download_queue.h"
#include "download/download_service.h"
#include "lumora_config.h"
#include "platform/log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace lumora {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// NotificationClosed's reason when the user closed it.
constexpr uint kDismissedByUser = 2;

QDBusMessage call(const QString &method) { return QDBusMessage::createMethodCall(kService, kPath, kInterface, method); }

} // namespace

DownloadNotifier::DownloadNotifier(DownloadService &downloads, QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_downloads(downloads)
    , m_bus(std::move(bus))
{
    connect(&downloads, &DownloadService::notificationChanged, this, &DownloadNotifier::onNotify);
    connect(&downloads, &DownloadService::progressMessage, this, &DownloadNotifier::onMessage);
    connect(&downloads, &DownloadService::runningChanged, this, &DownloadNotifier::onRunningChanged);
    connect(&downloads, &DownloadService::pausedChanged, this, &DownloadNotifier::onPausedChanged);
    if (m_bus.isConnected()) {
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                      SLOT(onActionInvoked(uint, QString)));
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                      SLOT(onNotificationClosed(uint, uint)));
    }
}

DownloadNotifier::~DownloadNotifier()
{
    if (m_id != 0)
        m_bus.call(call(QStringLiteral("CloseNotification")) << m_id, QDBus::NoBlock);
}

void DownloadNotifier::onNotify(const QString &title, const QString &text)
{
    // The file that was in flight when the download was cancelled still
    // reports; the notification is already gone.
    if (m_downloads.cancelled())
        return;
    m_progress.title = title;
    m_progress.text = text;
    if (!m_downloads.paused())
        show(m_progress);
}

void DownloadNotifier::onMessage(const QVariantMap &message)
{
    if (m_downloads.cancelled())
        return;
    if (message.contains(QStringLiteral("error"))) {
        m_ended = true;
        show({QStringLiteral("Грешка при сваляне"), message.value(QStringLiteral("error")).toString(), Stage::failed});
        return;
    }
    if (message.value(QStringLiteral("done")).toBool()) {
        // The queue has just said its last words; they stay, without buttons.
        // Files that failed make it an end with errors for the desktop too.
        m_ended = true;
        // So does a run that found nothing to fetch.
        const int failed = message.value(QStringLiteral("failed")).toInt();
        const bool nothingListed = message.contains(QStringLiteral("saved"))
                                   && message.value(QStringLiteral("saved")).toInt() + failed == 0;
        show({m_progress.title, m_progress.text, failed > 0 || nothingListed ? Stage::failed : Stage::done});
        return;
    }
    const int total = message.value(QStringLiteral("total")).toInt();
    const int current = message.value(QStringLiteral("current")).toInt();
    // The listing is back: its words ("Зарежда списъка...") give way to the
    // count at once, rather than when the first file ends, also for a
    // resume from a pause taken while it loaded.
    if (m_total < 0 && !message.contains(QStringLiteral("name"))) {
        m_progress.title = downloadProgressTitle(current, total);
        m_progress.text.clear();
    }
    m_progress.percent = downloadPercent(current, total);
    m_current = current;
    m_total = total;
    // The file that was in flight when the pause came still finishes; the
    // paused notification counts it.
    show(m_downloads.paused() ? paused() : m_progress);
}

DownloadNotifier::Content DownloadNotifier::paused() const
{
    // What was done stays in sight: the count and the bar's value.
    if (m_total < 0)
        return {kDownloadPausedTitle, downloadPausedText(m_current, m_total)};
    return {kDownloadPausedTitle, downloadPausedText(m_current, m_total), Stage::running, m_progress.percent};
}

void DownloadNotifier::onRunningChanged()
{
    if (m_downloads.running()) {
        m_ended = false;
        m_dismissed = false;
        m_progress = {};
        m_current = 0;
        m_total = -1;
        return;
    }
    // Ended without a last word: cancelled, from here or from the window.
    if (!m_ended)
        close();
}

void DownloadNotifier::onPausedChanged()
{
    if (m_downloads.paused()) {
        show(paused());
        return;
    }
    // Resumed: what the queue said last, at once rather than after the next
    // file. A pause that ends with a cancel or the end of the run shows
    // nothing more.
    if (m_downloads.running() && !m_downloads.cancelled() && !m_ended && !m_progress.title.isEmpty())
        show(m_progress);
}

void DownloadNotifier::show(const Content &content)
{
    if (!m_bus.isConnected())
        return;
    // After the user closed it, the progress stays away; the end is still said.
    if (m_dismissed && content.stage == Stage::running)
        return;
    m_closeWhenSent = false;
    const bool idle = !m_inFlight && !m_waiting;
    m_waiting = content;
    // What is said in one turn of the event loop (the queue's text and its
    // message come together) goes out as one update.
    if (idle)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_inFlight && m_waiting)
                    send(*std::exchange(m_waiting, std::nullopt));
            },
            Qt::QueuedConnection);
}

void DownloadNotifier::send(const Content &content)
{
    QStringList actions;
    QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral(LUMORA_APP_ID)}};
    const bool running = content.stage == Stage::running;
    if (running) {
        actions = {kPauseAction, QStringLiteral("Пауза"), kCancelAction, QStringLiteral("Отказ")};
        hints.insert(QStringLiteral("category"), QStringLiteral("transfer"));
        // Stays after a button is pressed, so the pause can be undone there.
        hints.insert(QStringLiteral("resident"), true);
        hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(0)));
        if (content.percent >= 0)
            hints.insert(QStringLiteral("value"), content.percent);
    } else {
        hints.insert(QStringLiteral("category"), content.stage == Stage::done ? QStringLiteral("transfer.complete")
                                                                              : QStringLiteral("transfer.error"));
        hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    }
    QDBusMessage message = call(QStringLiteral("Notify"));
    message << QStringLiteral("Lumora") << m_id << QStringLiteral(LUMORA_APP_ID) << content.title << content.text
            << actions << hints << (running ? 0 : -1);
    // A close that comes after this update is the user's, whatever was
    // pressed before.
    m_actedOn = 0;
    m_inFlight = true;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &DownloadNotifier::onSent);
}

void DownloadNotifier::onSent(QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    m_inFlight = false;
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isError()) {
        if (!m_failureLogged)
            logLine(QStringLiteral("[Desktop] Известието за свалянето не се показва: %1").arg(reply.error().message()));
        m_failureLogged = true;
    } else {
        m_id = reply.value();
    }
    if (m_closeWhenSent) {
        m_closeWhenSent = false;
        close();
    } else if (m_waiting) {
        send(*std::exchange(m_waiting, std::nullopt));
    }
}

void DownloadNotifier::close()
{
    m_waiting.reset();
    if (m_inFlight) {
        m_closeWhenSent = true;
        return;
    }
    if (m_id == 0)
        return;
    m_bus.call(call(QStringLiteral("CloseNotification")) << m_id, QDBus::NoBlock);
    m_id = 0;
}

void DownloadNotifier::onActionInvoked(uint id, const QString &action)
{
    if (id == 0 || id != m_id)
        return;
    m_actedOn = id;
    if (action == kPauseAction) {
        m_downloads.setPaused(!m_downloads.paused());
    } else if (action == kCancelAction) {
        m_downloads.cancel(); // done at once; the queue stops before its next file
        close();
    }
}

void DownloadNotifier::onNotificationClosed(uint id, uint reason)
{
    if (id == 0 || id != m_id)
        return;
    m_id = 0;
    // Some servers close a notification when one of its buttons is pressed,
    // even a resident one: that close is no sign the user wants it gone.
    if (reason == kDismissedByUser && id != m_actedOn && m_downloads.running() && !m_ended)
        m_dismissed = true;
}

} // namespace lumora
