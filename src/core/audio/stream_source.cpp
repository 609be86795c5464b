/*
 * Default file handling for copies that failed to open, which a concrete source may override.
 */
#include "audio/stream_source.h"

#include "download/download_layout.h"

#include <QFile>

namespace lumora {

void StreamSource::discardDecryptedCopy(const BibleChapter &, PlaybackSource) { }

void StreamSource::setAsideDownloadedCopy(const QString &encryptedPath)
{
    const QString aside = DownloadLayout::setAsidePath(encryptedPath);
    // QFile::rename does not overwrite, so an older set-aside file has to go first.
    QFile::remove(aside);
    if (!QFile::rename(encryptedPath, aside))
        QFile::remove(encryptedPath);
}

void StreamSource::discardStreamCopy(const BibleChapter &chapter)
{
    const QString path = streamCopyPath(chapter);
    if (!path.isEmpty())
        QFile::remove(path);
}

} // namespace lumora
