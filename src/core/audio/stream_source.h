#pragma once

#include "models/bible_chapter.h"
#include "models/enums.h"

#include <QObject>
#include <QString>
#include <optional>

#include <qcorotask.h>

namespace lumora {

// What the handler needs of the online side: stream links for pCloud files,
// the downloaded copy of an item and its decrypted form, and a copy of a
// stream on disk. Kept small so the handler can be tested on its own.
class StreamSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A link to stream the file, or an empty string; may throw.
    virtual QCoro::Task<QString> getStreamUrl(qint64 fileId) = 0;
    // The encrypted downloaded copy of the item for that source, when one exists.
    virtual std::optional<QString> downloadedCopy(const BibleChapter &chapter, PlaybackSource source) const = 0;
    // The downloaded copy decrypted into the temporary folder; may throw.
    virtual QCoro::Task<QString> decryptedCopy(QString encryptedPath, BibleChapter chapter, PlaybackSource source) = 0;
    // The plain copy of an earlier stream of this item in the temporary folder.
    virtual QString streamCopyPath(const BibleChapter &chapter) const = 0;
    // Starts copying the stream into streamCopyPath without waiting; failures are ignored.
    virtual void startStreamCopy(QString url, BibleChapter chapter) = 0;

    // A decrypted copy that did not open goes, so the next decryption makes it anew.
    virtual void discardDecryptedCopy(const BibleChapter &chapter, PlaybackSource source);
    // A downloaded copy that failed is moved aside (kept, never deleted), so
    // it no longer counts as downloaded and the next queue run fetches it again.
    virtual void setAsideDownloadedCopy(const QString &encryptedPath);
    // A stream copy that did not open goes; it is only a cache.
    virtual void discardStreamCopy(const BibleChapter &chapter);
};

} // namespace lumora
