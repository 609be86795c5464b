#pragma once

#include "audio/stream_source.h"

#include <memory>

namespace lumora {

class HttpClient;
class PCloudService;

// The online side of a player: pCloud links, the encrypted downloads and the
// plain stream copies in the temporary folder, named by the download layout.
// The main player reads Bible chapters or worship songs by its source; the
// background player reads background tracks.
class PCloudStreamSource : public StreamSource
{
    Q_OBJECT

public:
    enum class Kind { main, background };

    // The service is not owned and must outlive this object.
    PCloudStreamSource(PCloudService &pcloud, Kind kind, QObject *parent = nullptr);
    ~PCloudStreamSource() override;

    QCoro::Task<QString> getStreamUrl(qint64 fileId) override;
    std::optional<QString> downloadedCopy(const BibleChapter &chapter, PlaybackSource source) const override;
    QCoro::Task<QString> decryptedCopy(QString encryptedPath, BibleChapter chapter, PlaybackSource source) override;
    QString streamCopyPath(const BibleChapter &chapter) const override;
    void startStreamCopy(QString url, BibleChapter chapter) override;
    void discardDecryptedCopy(const BibleChapter &chapter, PlaybackSource source) override;

signals:
    // A copy of a stream ended: kept as path, or given up (nothing there).
    void streamCopyFinished(const QString &path, bool kept);

private:
    QString typeFor(PlaybackSource source) const;
    QCoro::Task<> copyStream(QString url, QString path);

    PCloudService &m_pcloud;
    Kind m_kind;
    // Stream copies may take longer than a link lookup to connect.
    std::unique_ptr<HttpClient> m_downloadClient;
};

} // namespace lumora
