/*
 * Turns playback values into the Bulgarian labels, flags and fractions that the player and its
 * dialogs show. Nothing here keeps state, so a result depends on the arguments alone. The two
 * members that take a Source::Value convert it with Source::from and hand over to the static rule.
 * Positions come in milliseconds for clock and progress, but in seconds for minutesSeconds and
 * historyPosition.
 */
#include "player_format.h"

#include <algorithm>
#include <cmath>

namespace lumora {

namespace {

QString twoDigits(qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

QString PlayerFormat::chapterLabel(const std::optional<BibleChapter> &chapter, PlaybackSource source)
{
    if (!chapter)
        return {};
    const QString &number = chapter->chapterNumberFormatted();
    if (source == PlaybackSource::worship)
        return number;
    // The conversion drops leading zeros, so "005" gives 5. A number that is not numeric, or is
    // zero, is shown as it stands after the same word.
    bool ok = false;
    const int n = number.toInt(&ok);
    if (ok && n > 0)
        return QStringLiteral("Глава %1").arg(n);
    return QStringLiteral("Глава ") + number;
}

QString PlayerFormat::timerLabel(int sleepMinutesLeft, int sleepChaptersLeft)
{
    // Chapters win when both counts are set: 30 minutes and 2 chapters give "2гл".
    if (sleepChaptersLeft > 0)
        return QString::number(sleepChaptersLeft) + QStringLiteral("гл");
    if (sleepMinutesLeft < 1)
        return QStringLiteral("Таймер");
    return QString::number(sleepMinutesLeft) + QStringLiteral("м");
}

bool PlayerFormat::timerActive(int sleepMinutesLeft, int sleepChaptersLeft)
{
    // The same thresholds as timerLabel, so this is true exactly when that label shows a count.
    return sleepMinutesLeft > 0 || sleepChaptersLeft > 0;
}

QString PlayerFormat::speedLabel(double speed)
{
    // Infinity equals its own floor, so the finite test must come before the cast to an integer.
    if (std::isfinite(speed) && speed == std::floor(speed))
        return QStringLiteral("x") + QString::number(qint64(speed));
    return QStringLiteral("x") + QString::number(speed, 'f', 2);
}

QString PlayerFormat::clock(qint64 positionMs)
{
    // 3725000 ms are 3725 s, or 62 minutes and 5 seconds, shown as "02:05". A negative position
    // shows "00:00".
    const qint64 seconds = std::max<qint64>(0, positionMs / 1000);
    return twoDigits((seconds / 60) % 60) + QLatin1Char(':') + twoDigits(seconds % 60);
}

double PlayerFormat::progress(qint64 positionMs, qint64 durationMs)
{
    // Also keeps the division below from a zero length.
    if (durationMs <= 0)
        return 0.0;
    return std::clamp(double(positionMs) / double(durationMs), 0.0, 1.0);
}

bool PlayerFormat::ringDrawsArc(double progress) { return progress > 0.005; }

QString PlayerFormat::speedTitle(PlaybackSource source, double value)
{
    return QStringLiteral("Скорост ")
           + (source == PlaybackSource::bible ? QStringLiteral("Библия") : QStringLiteral("Хваление"))
           + QStringLiteral(": x") + QString::number(value, 'f', 2);
}

QString PlayerFormat::chipLabel(double chip)
{
    // The 'g' format drops trailing zeros: 0.75 stays "0.75", while 1.0 becomes "1" and needs its
    // ".0" back.
    QString text = QString::number(chip, 'g', 6);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return QStringLiteral("x") + text;
}

bool PlayerFormat::chipSelected(double value, double chip)
{
    // The slider's values are not exact decimals; a hair of slack keeps a
    // value of 1.01 counting as within 0.01 of 1.0.
    return std::abs(value - chip) <= 0.01 + 1e-9;
}

QString PlayerFormat::minutesEntry(int minutes) { return QString::number(minutes) + QStringLiteral(" мин"); }

QString PlayerFormat::chaptersEntry(int chapters)
{
    return QString::number(chapters) + QStringLiteral(" глав")
           + (chapters == 1 ? QStringLiteral("а") : QStringLiteral("и"));
}

QString PlayerFormat::alternateSummary(int bibleTarget, int worshipTarget)
{
    // The verb agrees with the songs: "ще прозвучи 1 песен", "ще прозвучат 2 песни".
    return QStringLiteral("След %1 Библия, %2 %3 Хваление.")
        .arg(countOf(bibleTarget, QStringLiteral("глава"), QStringLiteral("глави")),
             worshipTarget == 1 ? QStringLiteral("ще прозвучи") : QStringLiteral("ще прозвучат"),
             countOf(worshipTarget, QStringLiteral("песен"), QStringLiteral("песни")));
}

QString PlayerFormat::countOf(int n, const QString &one, const QString &many)
{
    return QString::number(n) + QLatin1Char(' ') + (n == 1 ? one : many);
}

QString PlayerFormat::minutesSeconds(double positionSeconds)
{
    // Casting NaN or infinity to an integer is undefined, so those become 0 first. Fractions are
    // cut, not rounded: 3725.9 gives "62:05".
    const qint64 whole = std::isfinite(positionSeconds) ? std::max<qint64>(0, qint64(positionSeconds)) : 0;
    return QString::number(whole / 60) + QLatin1Char(':') + twoDigits(whole % 60);
}

QString PlayerFormat::historyPosition(double positionSeconds)
{
    return QStringLiteral("До ") + minutesSeconds(positionSeconds);
}

QString PlayerFormat::chapterLabelOf(const BibleChapter &chapter, Source::Value source) const
{
    // QML passes a chapter by value and cannot leave it out, so an empty id becomes nullopt and
    // the label is empty.
    return chapterLabel(chapter.id().isEmpty() ? std::nullopt : std::optional<BibleChapter>(chapter),
                        Source::from(source));
}

QString PlayerFormat::loopModeName(PlayerLoopMode mode)
{
    switch (mode) {
    case PlayerLoopMode::none: return QStringLiteral("Нормално възпроизвеждане");
    case PlayerLoopMode::chapter: return QStringLiteral("Повтаря главата");
    case PlayerLoopMode::book: return QStringLiteral("Повтаря книгата");
    case PlayerLoopMode::all: return QStringLiteral("Повтаря цялата библиотека");
    case PlayerLoopMode::shuffle: return QStringLiteral("Случайна глава");
    }
    // Reached by a value outside the five modes, since loopModeText casts its number unchecked.
    return {};
}

QString PlayerFormat::speedDialogTitle(Source::Value source, double value) const
{
    return speedTitle(Source::from(source), value);
}

} // namespace lumora
