#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

class QNetworkReply;

namespace lumora {

// A request that failed: no connection in time, a server that went silent,
// an HTTP error status, a transport error, a body shorter than announced, a
// reply that is not JSON, a body that is not audio where audio was asked for.
class HttpError : public std::runtime_error
{
public:
    explicit HttpError(const QString &message);
};

// A reply without a body where a file was expected.
class EmptyBodyError : public HttpError
{
public:
    using HttpError::HttpError;
};

// How a body fetched into a file is checked and stored.
struct FileFetchOptions
{
    // Not empty: the body is encrypted with this storage key as it arrives,
    // so the file is never held whole in memory.
    QByteArray encryptionKey;
    // Keep the file only when the server announced its length and sent
    // exactly that many bytes.
    bool requireAnnouncedLength = false;
    // Keep the file only when it starts the way audio does; a body that
    // does not is given up as soon as its first bytes show it.
    bool requireAudio = false;
    // Asked while the transfer runs; once it says yes, a transfer that has
    // received nothing for kCancelGrace ends at once (one whose bytes flow
    // finishes).
    std::function<bool()> cancelled;
};

// The HTTP client each component owns, with its own connect time-out.
//
// Two limits watch every request: the connect time-out covers the wait for
// the server's first answer, and once it has answered, a transfer that
// receives nothing for kIdleTimeout ends as an error. A slow body whose
// bytes keep coming is never cut off.
class HttpClient : public QObject
{
    Q_OBJECT

public:
    // Product times; these and the connect time-out run through TimeScale,
    // so tests and the probe can shorten them.
    static constexpr std::chrono::milliseconds kIdleTimeout{30000};
    static constexpr std::chrono::milliseconds kCancelGrace{2000};

    explicit HttpClient(std::chrono::milliseconds connectTimeout, QObject *parent = nullptr);

    // GET, the reply decoded as a JSON object. Bytes that are not UTF-8 in a
    // text are replaced, not a reason to refuse the whole reply.
    QCoro::Task<QJsonObject> getJson(QUrl url);
    // GET, the reply as raw bytes.
    QCoro::Task<QByteArray> getBytes(QUrl url);
    // GET into a file: the body is written to "<path>.part" as it arrives and
    // renamed to path only when it is complete and passed the checks, so path
    // never holds a cut or rejected file. On failure the partial file is
    // removed and the error raised. A second download into a path that is
    // still being written fails at once. Gives the number of body bytes.
    QCoro::Task<qint64> fetchToFile(QUrl url, QString path, FileFetchOptions options);
    QCoro::Task<void> downloadToFile(QUrl url, QString path);

private:
    QNetworkReply *start(const QUrl &url, std::function<bool()> cancelled = {});
    static void check(QNetworkReply *reply, qint64 received, bool requireAnnouncedLength);

    QNetworkAccessManager m_nam;
    std::chrono::milliseconds m_connectTimeout;
    static QSet<QString> s_inFlight; // targets of downloads in progress (one event loop)
};

} // namespace lumora
