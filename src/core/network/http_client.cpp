#include "network/http_client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTimer>
#include <qcoro/qcoronetworkreply.h>

namespace lumora {

namespace {
const char *const kTimedOut = "lumoraConnectTimedOut";
const char *const kWriteFailed = "lumoraWriteFailed";
} // namespace

QSet<QString> HttpClient::s_inFlight;

HttpError::HttpError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

HttpClient::HttpClient(std::chrono::milliseconds connectTimeout, QObject *parent)
    : QObject(parent)
    , m_connectTimeout(connectTimeout)
{
}

QNetworkReply *HttpClient::start(const QUrl &url)
{
    QNetworkRequest request(url);
    // No Referer and no other extra header: pCloud's links are asked for
    // exactly as a plain client would.
    QNetworkReply *reply = m_nam.get(request);

    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(m_connectTimeout);
    connect(timer, &QTimer::timeout, reply, [reply] {
        reply->setProperty(kTimedOut, true);
        reply->abort();
    });
    // The first sign of an answer ends the connect wait.
    connect(reply, &QNetworkReply::metaDataChanged, timer, &QTimer::stop);
    connect(reply, &QNetworkReply::readyRead, timer, &QTimer::stop);
    timer->start();
    return reply;
}

void HttpClient::check(QNetworkReply *reply, qint64 received)
{
    const QString where = reply->url().toDisplayString(QUrl::RemoveQuery);
    if (reply->property(kTimedOut).toBool())
        throw HttpError(QStringLiteral("no answer from %1 within the connect time-out").arg(where));
    if (reply->property(kWriteFailed).toBool())
        throw HttpError(QStringLiteral("cannot write the downloaded file"));
    if (reply->error() != QNetworkReply::NoError) {
        // Qt's text names the whole address; the query holds the public-link
        // code, a setting of the build that stays out of the log.
        QString text = reply->errorString();
        text.replace(reply->url().toString(), where);
        text.replace(reply->url().toDisplayString(), where);
        throw HttpError(text);
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && (status < 200 || status > 299))
        throw HttpError(QStringLiteral("HTTP %1 from %2").arg(status).arg(where));
    // A connection closed before the announced length is a cut body, even
    // when the transport does not flag it. Only comparable without a
    // content encoding (a decoded body has another length).
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (announced.isValid() && (encoding.isEmpty() || encoding == "identity") && announced.toLongLong() != received) {
        throw HttpError(QStringLiteral("body cut short: %1 of %2 bytes from %3")
                            .arg(received)
                            .arg(announced.toLongLong())
                            .arg(where));
    }
}

QCoro::Task<QByteArray> HttpClient::getBytes(QUrl url)
{
    QNetworkReply *reply = start(url);
    auto cleanup = qScopeGuard([reply] { reply->deleteLater(); });
    co_await reply;
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    check(reply, body.size());
    co_return body;
}

QCoro::Task<QJsonObject> HttpClient::getJson(QUrl url)
{
    // Started apart from the co_await: GCC 12 destroys temporaries of a
    // co_await expression twice.
    QCoro::Task<QByteArray> request = getBytes(url);
    const QByteArray body = co_await request;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw HttpError(QStringLiteral("invalid JSON reply: %1").arg(error.errorString()));
    if (!doc.isObject())
        throw HttpError(QStringLiteral("the JSON reply is not an object"));
    co_return doc.object();
}

QCoro::Task<void> HttpClient::downloadToFile(QUrl url, QString path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    if (s_inFlight.contains(target))
        throw HttpError(QStringLiteral("already downloading %1").arg(target));
    s_inFlight.insert(target);
    auto release = qScopeGuard([target] { s_inFlight.remove(target); });

    const QString part = target + QStringLiteral(".part");
    QDir().mkpath(QFileInfo(target).absolutePath());
    auto file = std::make_shared<QFile>(part);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw HttpError(QStringLiteral("cannot write %1: %2").arg(part, file->errorString()));
    auto dropPart = qScopeGuard([file] {
        file->close();
        file->remove();
    });

    QNetworkReply *reply = start(url);
    auto cleanup = qScopeGuard([reply] { reply->deleteLater(); });
    auto received = std::make_shared<qint64>(0);
    connect(reply, &QNetworkReply::readyRead, reply, [reply, file, received] {
        const QByteArray chunk = reply->readAll();
        *received += chunk.size();
        if (file->write(chunk) != chunk.size()) {
            reply->setProperty(kWriteFailed, true);
            reply->abort();
        }
    });
    co_await reply;
    const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
    *received += rest.size();
    if (!rest.isEmpty() && file->write(rest) != rest.size())
        reply->setProperty(kWriteFailed, true);
    check(reply, *received);
    if (!file->flush())
        throw HttpError(QStringLiteral("cannot write %1: %2").arg(part, file->errorString()));
    file->close();
    QFile::remove(target);
    if (!QFile::rename(part, target))
        throw HttpError(QStringLiteral("cannot rename %1 to %2").arg(part, target));
    dropPart.dismiss();
}

} // namespace lumora
