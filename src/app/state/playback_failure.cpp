/*
 * Turns the reason text of a failed load into a Bulgarian sentence for the user. Both notice
 * builders pass the reason and the item through causeOf and choose their words by the cause it
 * returns, so the raw reason stays out of the notice. Nothing is stored between calls.
 */
#include "playback_failure.h"

#include <QFileInfo>
#include <QUrl>

namespace lumora {

namespace {

// The item as a listener knows it: "Битие 1" or the song's title.
QString itemName(const BibleChapter &item, PlaybackSource source)
{
    // Without a book name the joined form would begin with a bare space.
    if (source == PlaybackSource::worship || item.bookNameFormatted().isEmpty())
        return item.chapterNumberFormatted();
    return item.bookNameFormatted() + QLatin1Char(' ') + item.chapterNumberDisplay();
}

QString localFile(const QString &uri)
{
    const QUrl url(uri);
    return url.isLocalFile() ? url.toLocalFile() : uri;
}

} // namespace

// The order of the tests decides: a missing sound device also stops local items, so it is ruled
// out before the file is looked at.
PlaybackFailure::Cause PlaybackFailure::causeOf(const QString &reason, const BibleChapter &item)
{
    // libmpv: "audio output initialization failed".
    if (reason.contains(QLatin1String("audio output"), Qt::CaseInsensitive))
        return Cause::NoAudioDevice;
    if (reason.startsWith(QLatin1String("no recording")))
        return Cause::NoRecording;
    if (item.isLocal()) {
        // The disk is asked now, not when the load failed, so the answer reflects the file's
        // present state.
        return QFileInfo::exists(localFile(item.audioUriStr())) ? Cause::FileUnreadable : Cause::FileMissing;
    }
    // The engine's open failed on a link it was given; any other failure
    // came before there was a link to open.
    if (reason.startsWith(QLatin1String("cannot open the item")))
        return Cause::StreamRefused;
    // Also the fallback for a non-local item whose reason matches no known wording, an empty one
    // included.
    return Cause::ServerUnreachable;
}

QString PlaybackFailure::noticeText(const QString &reason, const BibleChapter &item, PlaybackSource source)
{
    const QString name = QStringLiteral("„") + itemName(item, source) + QStringLiteral("“");
    switch (causeOf(reason, item)) {
    case Cause::NoAudioDevice: return QStringLiteral("Няма звуково устройство: %1 не може да прозвучи.").arg(name);
    case Cause::NoRecording: return QStringLiteral("Няма запис за %1.").arg(name);
    case Cause::ServerUnreachable:
        return QStringLiteral("Сървърът не отговаря: %1 не може да се зареди. Проверете връзката.").arg(name);
    case Cause::StreamRefused: return QStringLiteral("Сървърът не пусна %1. Опитайте пак по-късно.").arg(name);
    case Cause::FileMissing: return QStringLiteral("Файлът на %1 липсва.").arg(name);
    case Cause::FileUnreadable: return QStringLiteral("Файлът на %1 не може да се отвори.").arg(name);
    }
    return {};
}

QString PlaybackFailure::backgroundNoticeText(const QString &reason, const BibleChapter &track, bool gaveUp)
{
    QString cause;
    switch (causeOf(reason, track)) {
    case Cause::NoAudioDevice: cause = QStringLiteral("няма звуково устройство"); break;
    case Cause::NoRecording: cause = QStringLiteral("няма запис"); break;
    // These fragments land before the template's closing full stop, so they carry none of their
    // own.
    case Cause::ServerUnreachable: cause = QStringLiteral("сървърът не отговаря. Проверете връзката"); break;
    case Cause::StreamRefused: cause = QStringLiteral("сървърът не пусна записа"); break;
    case Cause::FileMissing: cause = QStringLiteral("файлът липсва"); break;
    case Cause::FileUnreadable: cause = QStringLiteral("файлът не може да се отвори"); break;
    }
    if (gaveUp)
        return QStringLiteral("Фоновата музика не може да се зареди: %1.").arg(cause);
    // Both values go in through one arg call, so a track title that itself contains %2 is not
    // filled in.
    return QStringLiteral("Фоновата музика прескочи „%1“: %2.").arg(track.displayName(), cause);
}

} // namespace lumora
