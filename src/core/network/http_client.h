#pragma once

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <chrono>
#include <qcoro/qcorotask.h>
#include <stdexcept>

class QNetworkReply;

namespace lumora {

// A request that failed: no connection in time, an HTTP error status, a
// transport error, a body shorter than announced, a reply that is not JSON.
class HttpError : public std::runtime_error
{
public:
    explicit HttpError(const QString &message);
};

// The HTTP client each component owns, with its own connect time-out.
//
// The time-out covers the wait for the server's first answer: a reply that
// has received nothing (neither headers nor bytes) when it runs out is
// aborted. Once the server has answered there is no further time limit, so
// a slow download is never cut off. (QNetworkRequest's transfer time-out
// would also fire on a long pause in the middle of a body, which is a read
// time-out and not wanted here.)
class HttpClient : public QObject
{
    Q_OBJECT

public:
    explicit HttpClient(std::chrono::milliseconds connectTimeout, QObject *parent = nullptr);

    // GET, the reply decoded as a JSON object.
    QCoro::Task<QJsonObject> getJson(QUrl url);
    // GET, the reply as raw bytes.
    QCoro::Task<QByteArray> getBytes(QUrl url);
    // GET into a file: the body is written to "<path>.part" as it arrives and
    // renamed to path only when it is complete, so path never holds a cut
    // file. On failure the partial file is removed and the error raised. A
    // second download into a path that is still being written fails at once.
    QCoro::Task<void> downloadToFile(QUrl url, QString path);

private:
    QNetworkReply *start(const QUrl &url);
    static void check(QNetworkReply *reply, qint64 received);

    QNetworkAccessManager m_nam;
    std::chrono::milliseconds m_connectTimeout;
    static QSet<QString> s_inFlight; // targets of downloads in progress (one event loop)
};

} // namespace lumora
