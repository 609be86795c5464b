#include "download/download_layout.h"

#include "platform/app_paths.h"

namespace lumora::DownloadLayout {

QString safeName(const QString &name)
{
    QString out = name;
    for (QChar &c : out) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0))
            c = QLatin1Char('_');
    }
    if (out == QLatin1String(".") || out == QLatin1String(".."))
        out = QStringLiteral("_");
    return out;
}

QString folderFor(const QString &type)
{
    if (type == kBible)
        return QStringLiteral("bible_audio");
    if (type == kWorship)
        return QStringLiteral("worship_audio");
    if (type == kBgm)
        return QStringLiteral("bgm_audio");
    return {};
}

QString downloadedFileName(const BibleChapter &c, const QString &type)
{
    if (type == kBible) {
        return safeName(c.serialNumber() + QLatin1Char('_') + c.bookNameFormatted() + QLatin1Char('_')
                        + c.chapterNumberFormatted() + QStringLiteral(".mp3"));
    }
    return safeName(c.displayName() + QStringLiteral(".mp3"));
}

QString downloadedPath(const QString &documentsDir, const BibleChapter &chapter, const QString &type)
{
    const QString folder = folderFor(type);
    if (folder.isEmpty())
        return {};
    return documentsDir + QLatin1Char('/') + folder + QLatin1Char('/') + downloadedFileName(chapter, type);
}

QString downloadedPath(const BibleChapter &chapter, const QString &type)
{
    return downloadedPath(AppPaths::dataDir(), chapter, type);
}

QString decryptedTempName(const BibleChapter &c, const QString &type)
{
    if (type == kWorship)
        return safeName(QStringLiteral("temp_worship_") + c.displayName() + QStringLiteral(".mp3"));
    if (type == kBgm)
        return safeName(QStringLiteral("temp_bgm_") + c.displayName() + QStringLiteral(".mp3"));
    return safeName(QStringLiteral("temp_") + c.serialNumber() + QStringLiteral(".mp3"));
}

QString streamCopyPath(const BibleChapter &c, bool backgroundTrack)
{
    const QString prefix = backgroundTrack ? QStringLiteral("/pcld_bgm_") : QStringLiteral("/pcld_");
    return AppPaths::tempDir() + prefix + QString::number(c.pCloudFileId()) + QStringLiteral(".mp3");
}

} // namespace lumora::DownloadLayout
