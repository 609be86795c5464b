#pragma once

#include "models/bible_chapter.h"
#include "models/enums.h"
#include "state/qml_types.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace lumora {

// The texts and small numeric rules that the player screen and the main
// window's dialogs show. Pure functions, so each rule is tested on its own;
// the QML singleton forwards to them.
class PlayerFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "Глава 5" for 005; a song's title unchanged; "" without a chapter.
    static QString chapterLabel(const std::optional<BibleChapter> &chapter, PlaybackSource source);
    // "2гл", "30м" or "Таймер".
    static QString timerLabel(int sleepMinutesLeft, int sleepChaptersLeft);
    static bool timerActive(int sleepMinutesLeft, int sleepChaptersLeft);
    // "x1", "x2", "x1.25", "x0.50".
    static QString speedLabel(double speed);
    // Two-digit minutes modulo 60, two-digit seconds; hours are dropped.
    static QString clock(qint64 positionMs);
    // position / duration clamped to 0...1; 0 when the duration is not known.
    static double progress(qint64 positionMs, qint64 durationMs);
    // The ring draws an arc only above this much progress.
    static bool ringDrawsArc(double progress);

    // Speed dialog.
    static QString speedTitle(PlaybackSource source, double value);
    // "x0.75", "x1.0", "x1.5": the shortest form with at least one decimal.
    static QString chipLabel(double chip);
    static bool chipSelected(double value, double chip);

    // Sleep-timer dialog entries.
    static QString minutesEntry(int minutes);
    static QString chaptersEntry(int chapters);

    // The loop mode in words, as its button's tooltip and the television
    // settings say it.
    static QString loopModeName(PlayerLoopMode mode);

    // Alternating dialog.
    static QString alternateSummary(int bibleTarget, int worshipTarget);

    // "1 глава", "2 глави": Bulgarian takes the singular for one only.
    static QString countOf(int n, const QString &one, const QString &many);

    // A saved position as "m:ss", whole seconds, minutes unbounded ("62:05");
    // a negative or unknown position is 0:00.
    static QString minutesSeconds(double positionSeconds);
    // History day rows: "До 62:05".
    static QString historyPosition(double positionSeconds);

    // A chapter without an id stands for none.
    Q_INVOKABLE QString chapterLabelOf(const lumora::BibleChapter &chapter, lumora::Source::Value source) const;
    Q_INVOKABLE QString timerText(int sleepMinutesLeft, int sleepChaptersLeft) const
    {
        return timerLabel(sleepMinutesLeft, sleepChaptersLeft);
    }
    Q_INVOKABLE bool isTimerActive(int sleepMinutesLeft, int sleepChaptersLeft) const
    {
        return timerActive(sleepMinutesLeft, sleepChaptersLeft);
    }
    Q_INVOKABLE QString speedText(double speed) const { return speedLabel(speed); }
    Q_INVOKABLE QString time(double positionMs) const { return clock(qint64(positionMs)); }
    Q_INVOKABLE double progressOf(double positionMs, double durationMs) const
    {
        return progress(qint64(positionMs), qint64(durationMs));
    }
    Q_INVOKABLE QString speedDialogTitle(lumora::Source::Value source, double value) const;
    Q_INVOKABLE QString loopModeText(lumora::LoopMode::Value mode) const
    {
        return loopModeName(PlayerLoopMode(int(mode)));
    }
    Q_INVOKABLE QString chipText(double chip) const { return chipLabel(chip); }
    Q_INVOKABLE bool isChipSelected(double value, double chip) const { return chipSelected(value, chip); }
    Q_INVOKABLE QString minutesText(int minutes) const { return minutesEntry(minutes); }
    Q_INVOKABLE QString chaptersText(int chapters) const { return chaptersEntry(chapters); }
    Q_INVOKABLE QString alternateText(int bibleTarget, int worshipTarget) const
    {
        return alternateSummary(bibleTarget, worshipTarget);
    }
    Q_INVOKABLE QString count(int n, const QString &one, const QString &many) const { return countOf(n, one, many); }
};

} // namespace lumora
