#pragma once

#include "models/enums.h"

#include <QObject>
#include <QString>
#include <memory>
#include <stdexcept>

#include <qcorotask.h>

namespace lumora {

// A failure of the media library to open or seek.
class EngineError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The one abstraction over audio decoding and output. Opening never starts
// playback: callers play when the open has completed. Durations are whole
// milliseconds. The signals are the change feeds; a late listener only sees
// later values.
class PlaybackEngine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 position READ position NOTIFY positionChanged)
    Q_PROPERTY(qint64 duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)

public:
    using QObject::QObject;
    ~PlaybackEngine() override = default;

    // The only implementation sits on libmpv.
    static std::unique_ptr<PlaybackEngine> create(QObject *parent = nullptr);

    // Completes when the item is open; throws EngineError when it cannot be.
    virtual QCoro::Task<> setUrl(QString url, qint64 initialPositionMs = 0) = 0;
    virtual QCoro::Task<> setFilePath(QString path) = 0;
    // Throws EngineError when nothing is open to play (the last open failed,
    // or the open item stopped with an error), so that no caller shows as
    // playing what cannot sound.
    virtual QCoro::Task<> play() = 0;
    virtual QCoro::Task<> pause() = 0;
    virtual QCoro::Task<> seek(qint64 positionMs) = 0;
    virtual QCoro::Task<> setSpeed(double rate) = 0;
    // Clamped to 0.0 ... 1.0.
    virtual QCoro::Task<> setVolume(double volume) = 0;
    virtual void dispose() = 0;

    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual bool playing() const = 0;
    virtual EngineProcessingState processingState() const = 0;
    // The position is the open item's own: the player has started it (and
    // carried out the last seek asked for) and reported where it stands
    // since. False from an open or a seek until then; in that moment the
    // position is still where the item before stood, or the file's start
    // before it is moved to the second it is to start at.
    virtual bool positionCurrent() const = 0;

signals:
    // Repeated values are suppressed.
    void positionChanged(qint64 positionMs);
    void durationChanged(qint64 durationMs);
    void positionCurrentChanged();
    void playingChanged(bool playing);
    // Every state set, delivered after the code that set it has returned.
    void processingStateChanged(lumora::EngineProcessingState state);
    // The open item stopped with an error after its open had completed (no
    // audio device to play it on, a stream cut off): nothing sounds until
    // the next open, and play() refuses until then.
    void errorOccurred(const QString &reason);
};

} // namespace lumora
