#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

class QWindow;

namespace lumora {

class LumoraAppState;

// The player as a media session of the desktop (MPRIS 2 on the session bus):
// media keys, the shell's media controls and playerctl see what plays and
// drive it through the window's own playback operations. One per process, at
// /org/mpris/MediaPlayer2 under "org.mpris.MediaPlayer2.lumora" (with an
// instance suffix when another Lumora holds that name).
//
// Loop modes map onto LoopStatus and Shuffle: none = None, chapter = Track,
// book and all = Playlist, shuffle = Playlist with Shuffle on. Setting
// Playlist keeps book or all when one of them is on, else chooses all;
// switching Shuffle off leaves all.
class MprisService : public QObject
{
    Q_OBJECT

public:
    static inline const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
    static inline const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.lumora");

    // window may be null (no Raise). Without a connected bus nothing is
    // registered.
    MprisService(LumoraAppState &state, QWindow *window, QDBusConnection bus, QObject *parent = nullptr);
    ~MprisService() override;

    // The bus name taken; empty when none could be.
    QString serviceName() const { return m_serviceName; }

    // --- org.mpris.MediaPlayer2 ---
    void raise();
    void quit();

    // --- org.mpris.MediaPlayer2.Player ---
    QString playbackStatus() const;
    QString loopStatus() const;
    void setLoopStatus(const QString &status);
    bool shuffle() const;
    void setShuffle(bool on);
    double rate() const;
    void setRate(double rate);
    double volume() const { return m_volume; }
    void setVolume(double volume);
    QVariantMap metadata() const;
    qlonglong position() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canSeek() const;

    void next();
    void previous();
    void pause();
    void playPause();
    void stop();
    void play();
    void seek(qlonglong offsetUs);
    void setPosition(const QString &trackId, qlonglong positionUs);

    // The stable track id of the current item, as an object path.
    QString trackId() const;

signals:
    void seeked(qlonglong positionUs);

private:
    // What the engine reports (position, length) is the current item's: its
    // load has reached the engine and opened there. Not while a pick waits
    // for its link or its open, nor after its load failed: the engine still
    // holds the item before.
    bool engineHoldsCurrent() const;
    void followEngine();
    void changed(std::initializer_list<const char *> names);
    void flush();
    void onEnginePosition(qint64 ms);
    void setLoopMode(int mode);

    LumoraAppState &m_state;
    QPointer<QWindow> m_window;
    QDBusConnection m_bus;
    QString m_serviceName;
    double m_volume = 1.0;
    QSet<QString> m_changed;
    bool m_flushQueued = false;
    bool m_engineHeldCurrent = false;
    // To tell a jump (a seek, from here or the window) from playing on.
    qint64 m_lastPositionMs = 0;
    QElapsedTimer m_sinceLastPosition;
};

} // namespace lumora
