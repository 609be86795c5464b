/*
 * Maps an item to its files on disk through the download layout, and fetches links and stream
 * copies over the network. The kind fixed at construction, together with the source passed in,
 * selects the download type, and that type goes into both the encrypted path and the decrypted
 * name. Stream copies run as watched background tasks that report their end by signal.
 */
#include "audio/pcloud_stream_source.h"

#include "crypto/decrypt_util.h"
#include "download/download_layout.h"
#include "network/http_client.h"
#include "network/pcloud_service.h"
#include "platform/app_paths.h"
#include "platform/task_watch.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace lumora {

PCloudStreamSource::PCloudStreamSource(PCloudService &pcloud, Kind kind, QObject *parent)
    : StreamSource(parent)
    , m_pcloud(pcloud)
    , m_kind(kind)
    , m_downloadClient(std::make_unique<HttpClient>(std::chrono::seconds(30)))
{
}

// Defined here because the unique_ptr needs the complete HttpClient, which the header only
// declares.
PCloudStreamSource::~PCloudStreamSource() = default;

// A background player ignores the source. For the main one, worship gives kWorship and every other
// value kBible.
QString PCloudStreamSource::typeFor(PlaybackSource source) const
{
    if (m_kind == Kind::background)
        return DownloadLayout::kBgm;
    return source == PlaybackSource::worship ? DownloadLayout::kWorship : DownloadLayout::kBible;
}

QCoro::Task<QString> PCloudStreamSource::getStreamUrl(qint64 fileId) { return m_pcloud.getStreamUrl(fileId); }

// Looks at the disk on each call, so a download that was set aside stops being offered at once.
std::optional<QString> PCloudStreamSource::downloadedCopy(const BibleChapter &chapter, PlaybackSource source) const
{
    const QString path = DownloadLayout::downloadedPath(chapter, typeFor(source));
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    return path;
}

// An existing non-empty file of this name is reused without decrypting, so a bad one must be
// discarded before asking again.
QCoro::Task<QString> PCloudStreamSource::decryptedCopy(QString encryptedPath, BibleChapter chapter,
                                                       PlaybackSource source)
{
    return DecryptUtil::decryptToTemp(encryptedPath, DownloadLayout::decryptedTempName(chapter, typeFor(source)));
}

QString PCloudStreamSource::streamCopyPath(const BibleChapter &chapter) const
{
    return DownloadLayout::streamCopyPath(chapter, m_kind == Kind::background);
}

void PCloudStreamSource::startStreamCopy(QString url, BibleChapter chapter)
{
    startWatched(copyStream(std::move(url), streamCopyPath(chapter)), QStringLiteral("[StreamCopy]"));
}

void PCloudStreamSource::discardDecryptedCopy(const BibleChapter &chapter, PlaybackSource source)
{
    // The path must be built exactly as decryptedCopy has it built, or the bad copy would stay and
    // be reused.
    QFile::remove(AppPaths::tempDir() + QLatin1Char('/') + DownloadLayout::decryptedTempName(chapter, typeFor(source)));
}

QCoro::Task<> PCloudStreamSource::copyStream(QString url, QString path)
{
    // The client writes a .part file and renames it only when complete, so a
    // copy that exists is always whole; and it keeps only a body of the
    // announced length that starts like audio, since the players prefer this
    // copy to the network. A failed copy is simply not there.
    FileFetchOptions options;
    options.requireAnnouncedLength = true;
    options.requireAudio = true;
    // This object may be destroyed while the copy is running; after the wait only locals are
    // touched until the guard has been checked.
    QPointer<PCloudStreamSource> self(this);
    bool kept = true;
    try {
        auto copying = m_downloadClient->fetchToFile(QUrl(url), path, std::move(options));
        co_await std::move(copying);
    } catch (...) {
        // Swallowed so that the signal is sent for a failed copy too, with kept false.
        kept = false;
    }
    if (self)
        emit streamCopyFinished(path, kept);
}

} // namespace lumora
