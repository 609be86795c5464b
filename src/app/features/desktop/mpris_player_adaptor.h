/*
 * Declares the D-Bus face of the player: Qt's meta-object system turns the properties, public
 * slots and signals into the members of the interface named in the class info. Property and slot
 * names are therefore part of the protocol, and renaming one breaks clients. The service also
 * reads these properties by name when it announces changes, so its name lists must match the ones
 * declared here.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace lumora {

class MprisService;

// org.mpris.MediaPlayer2.Player: the transport, the state and the current
// item, each answered by the service.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ minimumRate CONSTANT)
    Q_PROPERTY(double MaximumRate READ maximumRate CONSTANT)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl CONSTANT)

public:
    // The speeds the window's speed dialog offers.
    static constexpr double kMinimumRate = 0.5;
    // The service clamps requested rates to these two limits, so what is advertised and what is
    // accepted stay the same.
    static constexpr double kMaximumRate = 2.5;

    // The adaptor becomes a child of the service and keeps a reference to it, so it must not
    // outlive it.
    explicit MprisPlayerAdaptor(MprisService &service);

    QString playbackStatus() const;
    QString loopStatus() const;
    void setLoopStatus(const QString &status);
    double rate() const;
    void setRate(double rate);
    bool shuffle() const;
    void setShuffle(bool on);
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);
    // In microseconds, as are Seek, SetPosition and Seeked; the player itself counts in
    // milliseconds.
    qlonglong position() const;
    double minimumRate() const { return kMinimumRate; }
    double maximumRate() const { return kMaximumRate; }
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const;
    bool canControl() const { return true; }

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    // The offset is relative and may be negative.
    void Seek(qlonglong Offset);
    // TrackId names the item the client believes is current; the service ignores the call when it
    // is another one.
    void SetPosition(const QDBusObjectPath &TrackId, qlonglong Position);
    void OpenUri(const QString &Uri);

signals:
    void Seeked(qlonglong Position);

private:
    MprisService &m_service;
};

} // namespace lumora
