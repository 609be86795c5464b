#include "network/http_client.h"

#include "crypto/stream_cipher.h"
#include "network/audio_signature.h"
#include "platform/part_file.h"
#include "platform/time_scale.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <qcoro/qcoronetworkreply.h>

namespace lumora {

namespace {

const char *const kTimedOut = "lumoraConnectTimedOut";
const char *const kStalled = "lumoraStalled";
const char *const kCancelled = "lumoraCancelled";

// Where a fetched body goes: the part file, through the cipher when the file
// is stored encrypted, after its first bytes were found to be audio when that
// was asked for. Failures are kept as text: they happen inside a signal.
class BodySink
{
public:
    BodySink(const QString &target, const FileFetchOptions &options)
        : m_part(target)
        , m_checkAudio(options.requireAudio)
    {
        if (!options.encryptionKey.isEmpty())
            m_cipher.emplace(options.encryptionKey, StreamCipher::Mode::encrypt);
    }

    bool failed() const { return !m_error.isEmpty(); }
    bool diskFull() const { return m_diskFull; }
    QString error() const { return m_error; }
    qint64 received() const { return m_received; }

    // False once the body has to be given up.
    bool take(QByteArrayView chunk)
    {
        if (failed())
            return false;
        m_received += chunk.size();
        if (m_checkAudio && !m_decided) {
            m_head.append(chunk);
            if (m_head.size() < AudioSignature::kBytesNeeded)
                return true;
            return decide();
        }
        return store(chunk);
    }

    // Takes what the reply holds, through one buffer kept for the whole
    // body: a fresh array per piece (readAll) cost page faults on every
    // piece of a large file.
    bool drain(QIODevice *reply)
    {
        if (m_buffer.isEmpty())
            m_buffer.resize(kReadPiece);
        for (;;) {
            const qint64 n = reply->read(m_buffer.data(), m_buffer.size());
            if (n <= 0)
                return true;
            if (!take(QByteArrayView(m_buffer.constData(), n)))
                return false;
        }
    }

    void abandon() { m_part.abandon(); }

    // Writes what is still held and renames the part over the target.
    void commit()
    {
        if (m_received == 0)
            throw EmptyBodyError(QStringLiteral("the reply has no body"));
        if (m_checkAudio && !m_decided && !decide())
            throw HttpError(m_error);
        try {
            if (m_cipher)
                m_part.write(m_cipher->finish());
            m_part.commit();
        } catch (const DiskFullError &) {
            throw;
        } catch (const std::exception &e) {
            throw HttpError(QString::fromUtf8(e.what()));
        }
    }

private:
    static constexpr qsizetype kReadPiece = 256 * 1024;

    bool decide()
    {
        m_decided = true;
        if (!AudioSignature::looksLikeAudio(m_head)) {
            m_error = QStringLiteral("the reply is not audio");
            return false;
        }
        return store(std::exchange(m_head, {}));
    }

    bool store(QByteArrayView data)
    {
        try {
            if (m_cipher)
                m_part.write(m_cipher->update(data));
            else
                m_part.write(data);
        } catch (const DiskFullError &e) {
            m_diskFull = true;
            m_error = QString::fromUtf8(e.what());
            return false;
        } catch (const std::exception &e) {
            m_error = QString::fromUtf8(e.what());
            return false;
        }
        return true;
    }

    PartFile m_part;
    std::optional<StreamCipher> m_cipher;
    bool m_checkAudio;
    bool m_decided = false;
    QByteArray m_head;
    QByteArray m_buffer;
    qint64 m_received = 0;
    QString m_error;
    bool m_diskFull = false;
};

// An error status comes with the server's own page; that is no body to
// store or judge, and check() reports the status.
bool carriesBody(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status == 0 || (status >= 200 && status <= 299);
}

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

QNetworkReply *HttpClient::start(const QUrl &url, std::function<bool()> cancelled)
{
    QNetworkRequest request(url);
    // No Referer and no other extra header: pCloud's links are asked for
    // exactly as a plain client would.
    QNetworkReply *reply = m_nam.get(request);

    // One watch per reply: the time since the last sign of life, held against
    // the connect time-out until the server answers and the idle limit after.
    struct Watch
    {
        QElapsedTimer quiet;
        bool answered = false;
    };
    auto watch = std::make_shared<Watch>();
    watch->quiet.start();
    const qint64 connectMs = TimeScale::scaled(m_connectTimeout.count());
    const qint64 idleMs = TimeScale::scaled(kIdleTimeout.count());
    const qint64 graceMs = TimeScale::scaled(kCancelGrace.count());
    const qint64 tick = std::clamp<qint64>(std::min({connectMs, idleMs, graceMs}) / 5, 5, 250);

    auto *timer = new QTimer(reply);
    timer->setInterval(int(tick));
    connect(timer, &QTimer::timeout, reply,
            [reply, watch, connectMs, idleMs, graceMs, cancelled = std::move(cancelled)] {
                const qint64 quiet = watch->quiet.elapsed();
                const char *why = nullptr;
                if (cancelled && quiet >= graceMs && cancelled())
                    why = kCancelled;
                else if (!watch->answered && quiet >= connectMs)
                    why = kTimedOut;
                else if (watch->answered && quiet >= idleMs)
                    why = kStalled;
                if (why) {
                    reply->setProperty(why, true);
                    reply->abort();
                }
            });
    connect(reply, &QNetworkReply::metaDataChanged, timer, [watch] {
        watch->answered = true;
        watch->quiet.restart();
    });
    connect(reply, &QNetworkReply::readyRead, timer, [watch] {
        watch->answered = true;
        watch->quiet.restart();
    });
    connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start();
    return reply;
}

void HttpClient::check(QNetworkReply *reply, qint64 received, bool requireAnnouncedLength)
{
    const QString where = reply->url().toDisplayString(QUrl::RemoveQuery);
    if (reply->property(kTimedOut).toBool())
        throw HttpError(QStringLiteral("no answer from %1 within the connect time-out").arg(where));
    if (reply->property(kStalled).toBool()) {
        throw HttpError(QStringLiteral("no data from %1 for %2 s").arg(where).arg(kIdleTimeout.count() / 1000));
    }
    if (reply->property(kCancelled).toBool())
        throw HttpError(QStringLiteral("cancelled while %1 sent nothing").arg(where));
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
    const bool comparable = encoding.isEmpty() || encoding == "identity";
    if (requireAnnouncedLength && (!announced.isValid() || !comparable))
        throw HttpError(QStringLiteral("%1 did not announce the length of the body").arg(where));
    if (announced.isValid() && comparable && announced.toLongLong() != received) {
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
    check(reply, body.size(), false);
    co_return body;
}

QCoro::Task<QJsonObject> HttpClient::getJson(QUrl url)
{
    // Started apart from the co_await: GCC 12 destroys temporaries of a
    // co_await expression twice.
    QCoro::Task<QByteArray> request = getBytes(url);
    const QByteArray body = co_await request;
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::IllegalUTF8String) {
        // One name with bytes that are not UTF-8 must not cost the whole
        // listing: the bad bytes become U+FFFD and the rest stands.
        doc = QJsonDocument::fromJson(QString::fromUtf8(body).toUtf8(), &error);
    }
    if (error.error != QJsonParseError::NoError)
        throw HttpError(QStringLiteral("invalid JSON reply: %1").arg(error.errorString()));
    if (!doc.isObject())
        throw HttpError(QStringLiteral("the JSON reply is not an object"));
    co_return doc.object();
}

QCoro::Task<qint64> HttpClient::fetchToFile(QUrl url, QString path, FileFetchOptions options)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    if (s_inFlight.contains(target))
        throw HttpError(QStringLiteral("already downloading %1").arg(target));
    s_inFlight.insert(target);
    auto release = qScopeGuard([target] { s_inFlight.remove(target); });

    QDir().mkpath(QFileInfo(target).absolutePath());
    std::shared_ptr<BodySink> sink;
    try {
        sink = std::make_shared<BodySink>(target, options);
    } catch (const DiskFullError &) {
        throw;
    } catch (const std::exception &e) {
        throw HttpError(QString::fromUtf8(e.what()));
    }

    // Nothing partial outlives a failure, not even until the reply goes.
    auto dropPart = qScopeGuard([sink] { sink->abandon(); });
    QNetworkReply *reply = start(url, options.cancelled);
    auto cleanup = qScopeGuard([reply] { reply->deleteLater(); });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, sink] {
        if (!carriesBody(reply))
            reply->skip(reply->bytesAvailable());
        else if (!sink->drain(reply))
            reply->abort();
    });
    co_await reply;
    if (reply->isOpen() && carriesBody(reply))
        sink->drain(reply);
    // A body the sink gave up (not audio, disk full) was aborted for that
    // reason; otherwise the transfer's own failure comes first.
    if (sink->diskFull())
        throw DiskFullError(sink->error().toStdString());
    if (sink->failed() && reply->error() == QNetworkReply::OperationCanceledError)
        throw HttpError(sink->error());
    check(reply, sink->received(), options.requireAnnouncedLength);
    if (sink->failed())
        throw HttpError(sink->error());
    sink->commit();
    dropPart.dismiss();
    co_return sink->received();
}

QCoro::Task<void> HttpClient::downloadToFile(QUrl url, QString path)
{
    QCoro::Task<qint64> fetch = fetchToFile(std::move(url), std::move(path), {});
    co_await fetch;
}

} // namespace lumora
