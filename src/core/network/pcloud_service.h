#pragma once

#include "models/bible_chapter.h"
#include "network/pcloud_library.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <qcoro/qcorotask.h>

namespace lumora {

class HttpClient;

// The client of pCloud's public-folder API: lists the library, turns file ids
// into stream links and downloads one item into the encrypted store. Holds no
// state besides its HTTP client; every component that talks to pCloud owns
// its own instance.
//
// Requests go to AppConfig::pcloudApi() (https in the product). Links are
// built with https too, unless the API itself was overridden to plain http
// for a loopback stand-in.
class PCloudService : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kConnectTimeout{15000};

    explicit PCloudService(QObject *parent = nullptr, std::chrono::milliseconds connectTimeout = kConnectTimeout);
    ~PCloudService() override;

    // Never fails: on any error it returns, sorted, what it had gathered.
    QCoro::Task<PCloudLibrary> loadLibrary();

    // A direct link to the file, or a null string when neither pCloud call
    // gave one. Never raises.
    QCoro::Task<QString> getStreamUrl(qint64 pCloudFileId);

    // Fetches the item through its stream link and stores it encrypted as
    // target, encrypting as the body arrives. Raises "Неуспешно получаване на
    // URL" (no link), "Празен отговор" (empty body), or the HTTP or file
    // error (a body that is not audio, a full disk). Nothing is left under
    // target unless the whole file was stored. Once cancelled says yes, a
    // transfer that has gone silent ends at once.
    QCoro::Task<void> downloadChapter(BibleChapter chapter, QString target, std::function<bool()> cancelled = {});

private:
    QUrl apiUrl(const QString &path, const QList<std::pair<QString, QString>> &query) const;
    QString linkScheme() const;
    QUrl listingUrl() const;
    QUrl linkUrl(const QString &method, qint64 fileId) const;
    QString linkFrom(const QString &method, const QJsonObject &reply, qint64 fileId) const;

    HttpClient *_client;
};

} // namespace lumora
