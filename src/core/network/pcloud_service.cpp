/*
 * Builds the URLs of the pCloud calls, awaits their JSON through the owned HttpClient and checks
 * each reply before using it. loadLibrary feeds the listing to a classifier of its own;
 * downloadChapter first gets a link from getStreamUrl and then has the client fetch it into the
 * target. The helpers report trouble by throwing: loadLibrary and getStreamUrl log it and carry
 * on, downloadChapter passes it to its awaiter. The public coroutines use members after they
 * resume, so the service must outlive them.
 */
#include "network/pcloud_service.h"

#include "network/http_client.h"
#include "network/library_classifier.h"
#include "platform/app_config.h"
#include "platform/log.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QUrlQuery>
#include <stdexcept>

namespace lumora {

namespace {

// The messages built here with toStdString are UTF-8, so Cyrillic text comes back whole.
QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

// "result" of a pCloud reply; a reply without one is not a pCloud reply.
int resultOf(const QJsonObject &reply)
{
    const QJsonValue v = reply.value(QStringLiteral("result"));
    // Without this test toInt() would give 0 for a missing result, and 0 means success.
    if (!v.isDouble())
        throw std::runtime_error("reply without a result");
    return v.toInt();
}

void logFailure(const QString &prefix, const std::exception &e) { logLine(prefix + errorText(e)); }

// The order is the order of the attempts: getStreamUrl asks for the second link only when the
// first method gave none.
const QStringList &linkMethods()
{
    static const QStringList methods{QStringLiteral("getpubaudiolink"), QStringLiteral("getfilelink")};
    return methods;
}

} // namespace

// The client is a child of this object, so QObject deletes it and the destructor has nothing to
// do.
PCloudService::PCloudService(QObject *parent, std::chrono::milliseconds connectTimeout)
    : QObject(parent)
    , _client(new HttpClient(connectTimeout, this))
{
}

PCloudService::~PCloudService() = default;

// path must start with a slash, because pcloudApi() ends without one. QUrlQuery leaves a plus sign
// as it is, and a server may read that as a space, so values are encoded first: "a+b" goes out as
// "a%2Bb".
QUrl PCloudService::apiUrl(const QString &path, const QList<std::pair<QString, QString>> &query) const
{
    QUrl url(AppConfig::pcloudApi() + path);
    QUrlQuery q;
    for (const auto &[key, value] : query)
        q.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(q);
    return url;
}

QString PCloudService::linkScheme() const
{
    return AppConfig::pcloudApiIsPlainHttp() ? QStringLiteral("http://") : QStringLiteral("https://");
}

// Reads the listing reply into the classifier; raises on a pCloud error or a
// reply of another shape.
static void readListing(const QJsonObject &reply, LibraryClassifier &classifier)
{
    const int result = resultOf(reply);
    if (result != 0) {
        throw std::runtime_error(QStringLiteral("result=%1 %2")
                                     .arg(result)
                                     .arg(reply.value(QStringLiteral("error")).toString())
                                     .toStdString());
    }
    const QJsonValue metadata = reply.value(QStringLiteral("metadata"));
    if (!metadata.isObject())
        throw std::runtime_error("reply without metadata");
    // The root's own name is left out, so the first folder below it becomes the top folder that
    // classify tests. The report has to follow the parsing, since it counts what was gathered.
    classifier.parseFolder(metadata.toObject(), {});
    classifier.reportCompleteness();
}

QUrl PCloudService::listingUrl() const
{
    return apiUrl(QStringLiteral("/showpublink"), {{QStringLiteral("code"), AppConfig::pcloudCode()},
                                                   {QStringLiteral("recursive"), QStringLiteral("1")}});
}

QUrl PCloudService::linkUrl(const QString &method, qint64 fileId) const
{
    return apiUrl(QLatin1Char('/') + method, {{QStringLiteral("code"), AppConfig::pcloudCode()},
                                              {QStringLiteral("fileid"), QString::number(fileId)}});
}

// The link of a getpubaudiolink or getfilelink reply, or a null string when
// its result is not 0 (logged). Raises on a reply of another shape.
QString PCloudService::linkFrom(const QString &method, const QJsonObject &reply, qint64 fileId) const
{
    const int result = resultOf(reply);
    if (result != 0) {
        logLine(QStringLiteral("[pCloud] %1 result=%2 fileId=%3").arg(method).arg(result).arg(fileId));
        return {};
    }
    // A missing or mistyped "hosts" becomes an empty array, which is tested before first() is
    // called on it. Only the first host is used.
    const QJsonArray hosts = reply.value(QStringLiteral("hosts")).toArray();
    const QJsonValue path = reply.value(QStringLiteral("path"));
    if (hosts.isEmpty() || !hosts.first().isString() || !path.isString())
        throw std::runtime_error("reply without hosts or path");
    QString p = path.toString();
    // The audio link sometimes comes with the extension twice.
    if (method == QLatin1String("getpubaudiolink"))
        p.replace(QStringLiteral(".mp3.mp3"), QStringLiteral(".mp3"));
    return linkScheme() + hosts.first().toString() + p;
}

QCoro::Task<PCloudLibrary> PCloudService::loadLibrary()
{
    // Declared outside the try so that it can still be read after an error; when the request
    // itself fails, the result is three empty lists.
    LibraryClassifier classifier;
    try {
        // Each task is started in a statement of its own: GCC 12 destroys
        // temporaries of a co_await expression twice.
        QCoro::Task<QJsonObject> request = _client->getJson(listingUrl());
        const QJsonObject reply = co_await request;
        readListing(reply, classifier);
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("[pCloud] loadLibrary грешка: "), e);
    }
    co_return classifier.library();
}

QCoro::Task<QString> PCloudService::getStreamUrl(qint64 pCloudFileId)
{
    // A null link and an exception both lead on to the next method, and the null string is
    // returned only after the last one.
    for (const QString &method : linkMethods()) {
        try {
            QCoro::Task<QJsonObject> request = _client->getJson(linkUrl(method, pCloudFileId));
            const QJsonObject reply = co_await request;
            const QString link = linkFrom(method, reply, pCloudFileId);
            if (!link.isEmpty())
                co_return link;
        } catch (const std::exception &e) {
            logFailure(QStringLiteral("[pCloud] %1 exception: ").arg(method), e);
        }
    }
    co_return QString();
}

// The parameters are taken by value because the coroutine's frame must own them while it is
// suspended; a reference could outlive the caller's object. The link comes first, so a failed link
// request creates no folder.
QCoro::Task<void> PCloudService::downloadChapter(BibleChapter chapter, QString target, std::function<bool()> cancelled)
{
    QCoro::Task<QString> linkRequest = getStreamUrl(chapter.pCloudFileId());
    const QString link = co_await linkRequest;
    if (link.isEmpty())
        throw std::runtime_error("Неуспешно получаване на URL");

    // The client writes its partial file beside the target, so the folder must exist before the
    // fetch starts.
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        throw std::runtime_error((QStringLiteral("cannot create ") + folder).toStdString());
    FileFetchOptions options;
    // A key that is not empty is what makes the client encrypt the body.
    options.encryptionKey = AppConfig::storageKey();
    options.requireAudio = true;
    options.cancelled = std::move(cancelled);
    try {
        QCoro::Task<qint64> fetch = _client->fetchToFile(QUrl(link), target, std::move(options));
        // The error of the fetch is raised by this await, so it must stay inside the try. Only an
        // empty body gets a message of its own; other errors pass unchanged.
        co_await fetch;
    } catch (const EmptyBodyError &) {
        throw std::runtime_error("Празен отговор");
    }
}

} // namespace lumora
