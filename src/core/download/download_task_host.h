#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace lumora {

class DownloadTaskHandler;

// What a platform's background-task facility offers the download task: the
// settings store, a channel to the main side of the application, the
// persistent notification and the end of the service.
class DownloadTaskHost
{
public:
    virtual ~DownloadTaskHost() = default;

    // A text list of the settings store; empty when absent.
    virtual QStringList readTextList(const QString &key) = 0;
    // A message to the main side of the application.
    virtual void sendToMain(const QVariantMap &message) = 0;
    virtual void updateNotification(const QString &title, const QString &text) = 0;
    virtual void stopService() = 0;
    // Installs the handler of the task (startDownloadTask).
    virtual void setTaskHandler(std::unique_ptr<DownloadTaskHandler> handler) = 0;
};

} // namespace lumora
