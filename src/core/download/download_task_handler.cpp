#include "download/download_task_handler.h"

#include "download/download_queue.h"
#include "platform/task_watch.h"
#include "settings/settings_keys.h"

#include <QPointer>
#include <QScopeGuard>
#include <qcoro/qcorotimer.h>

namespace lumora {

DownloadTaskHandler::DownloadTaskHandler(DownloadTaskHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_connectTimeout(PCloudService::kConnectTimeout)
{
}

void DownloadTaskHandler::onStart()
{
    const QStringList types = m_host.readTextList(SettingsKeys::dlTypes);
    if (!types.isEmpty())
        startWatched(_runDownload(types), QStringLiteral("[Download] task")); // runs on by itself
}

void DownloadTaskHandler::onReceiveData(const QVariant &data)
{
    if (data.typeId() == QMetaType::QVariantMap
        && data.toMap().value(QStringLiteral("action")).toString() == QLatin1String("cancel"))
        _cancelled = true;
}

void DownloadTaskHandler::onNotificationButtonPressed(const QString &id)
{
    if (id == QLatin1String("btn_pause")) {
        _paused = !_paused;
        // As the window's runner says it: the count where it stands above
        // the hint; resumed, the progress at once rather than after the
        // next file.
        if (_paused)
            m_host.updateNotification(kDownloadPausedTitle, downloadPausedText(m_finished, m_total));
        else if (_running && !m_lastTitle.isEmpty())
            m_host.updateNotification(m_lastTitle, m_lastText);
    } else if (id == QLatin1String("btn_cancel")) {
        _cancelled = true;
    }
}

QCoro::Task<void> DownloadTaskHandler::_runDownload(QStringList types)
{
    if (_running)
        co_return;
    _running = true;
    QPointer<DownloadTaskHandler> self(this);
    DownloadTaskHost &host = m_host;
    const auto finalNotice = m_finalNoticeTime;
    // Whatever happens, the run ends with the flag cleared and the service
    // stopped (even when reporting a failure fails too).
    auto finish = qScopeGuard([self, &host] {
        if (self)
            self->_running = false;
        host.stopService();
    });

    bool failed = false;
    QString error;
    try {
        // Started in a statement of its own: GCC 12 destroys temporaries of a
        // co_await expression twice.
        m_lastTitle.clear();
        m_lastText.clear();
        m_finished = 0;
        m_total = -1;
        QCoro::Task<void> queue = runDownloadQueue(
            [self] { return !self || self->_cancelled; }, [self] { return self && self->_paused; },
            [self, &host](const QVariantMap &message) {
                if (self)
                    self->counted(message);
                // The run's last words, kept back by a pause
                // during its last file, are said as it ends.
                if (self && self->_paused && message.value(QStringLiteral("done")).toBool())
                    host.updateNotification(self->m_lastTitle, self->m_lastText);
                host.sendToMain(message);
            },
            [self, &host](const QString &title, const QString &text) {
                if (self) {
                    self->m_lastTitle = title;
                    self->m_lastText = text;
                }
                // The file in flight when the pause came still ends; the
                // paused notification stays, with its count.
                if (!self || !self->_paused)
                    host.updateNotification(title, text);
            },
            types, m_connectTimeout);
        co_await queue;
    } catch (const std::exception &e) {
        failed = true;
        error = QString::fromUtf8(e.what());
    }
    if (failed) {
        host.sendToMain({{QStringLiteral("error"), error}});
        host.updateNotification(QStringLiteral("Грешка при сваляне"), error);
        co_await QCoro::sleepFor(finalNotice);
    } else if (self && !self->_cancelled) {
        co_await QCoro::sleepFor(finalNotice);
    }
}

void DownloadTaskHandler::counted(const QVariantMap &message)
{
    if (!message.contains(QStringLiteral("total")))
        return;
    const bool firstCount = m_total < 0;
    m_finished = message.value(QStringLiteral("current")).toInt();
    m_total = message.value(QStringLiteral("total")).toInt();
    // The listing is back: a resume shows the count, not its words.
    if (firstCount && !message.contains(QStringLiteral("name"))) {
        m_lastTitle = downloadProgressTitle(m_finished, m_total);
        m_lastText.clear();
    }
    if (_paused)
        m_host.updateNotification(kDownloadPausedTitle, downloadPausedText(m_finished, m_total));
}

void startDownloadTask(DownloadTaskHost &host) { host.setTaskHandler(std::make_unique<DownloadTaskHandler>(host)); }

} // namespace lumora
