#pragma once

#include "audio/playback_engine.h"

#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QSet>
#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <vector>

struct mpv_handle;
struct mpv_event;

namespace lumora {

// PlaybackEngine on one libmpv player. libmpv's wakeup callback only queues
// a call onto the event loop, which drains the events; properties are
// observed, never polled. Every command is asynchronous and its reply
// completes the caller's task. The player starts on a worker thread; what
// is asked before it has started is sent, in order, once it has.
class MpvEngine final : public PlaybackEngine
{
    Q_OBJECT

public:
    explicit MpvEngine(QObject *parent = nullptr);
    ~MpvEngine() override;

    // Players made while starts are held load libmpv (some two hundred
    // libraries) only once they are released, or after a few seconds at
    // the latest: the window's first frame does not wait for them. Both
    // are safe from any thread; releasing twice is harmless.
    static void holdStarts();
    static void releaseStarts();

    QCoro::Task<> setUrl(QString url, qint64 initialPositionMs = 0) override;
    QCoro::Task<> setFilePath(QString path) override;
    QCoro::Task<> play() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> seek(qint64 positionMs) override;
    QCoro::Task<> setSpeed(double rate) override;
    QCoro::Task<> setVolume(double volume) override;
    void dispose() override;

    qint64 position() const override { return m_positionMs; }
    qint64 duration() const override { return m_durationMs; }
    bool playing() const override { return m_playing; }
    EngineProcessingState processingState() const override { return m_state; }
    bool positionCurrent() const override { return m_positionCurrent; }

    // What the player holds now, read straight from libmpv (for checks);
    // these wait for the player to have started.
    double playerVolume() const;
    double playerSpeed() const;
    QString playerPath() const;
    bool playerPaused() const;
    // The playback position in milliseconds; -1 when nothing is open.
    qint64 playerPosition() const;

private:
    struct Started
    {
        mpv_handle *handle;
        QString error; // why there is no handle
    };
    static Started startPlayer(const QByteArray &ao);
    // Takes the started player over (waiting for it if need be) and sends
    // what waited for it.
    void finishStart();
    void whenStarted(std::function<void()> step);
    mpv_handle *player() const;

    void drainEvents();
    void handleEvent(const mpv_event &event);
    void handlePropertyChange(const mpv_event &event);
    void setState(EngineProcessingState state);
    void onBuffering(bool buffering);
    void onEndReached(bool atEnd);
    void stoppedByError(const QString &why);
    // The player has started the item, or carried out a seek.
    void onPlaybackRestart();
    void setPositionCurrent(bool current);
    void seekNotCarriedOut();

    QCoro::Task<> open(QString target);
    // Sends once the player has started; a send that fails completes the
    // task waiting under `id` with `failure` and libmpv's reason.
    void sendWhenStarted(QHash<quint64, std::shared_ptr<QPromise<void>>> &waiting, quint64 id, const QString &failure,
                         std::function<int(mpv_handle *mpv)> send);
    QFuture<void> request(std::function<int(mpv_handle *mpv, quint64 id)> send);
    QFuture<void> command(QList<QByteArray> args);
    QFuture<void> setProperty(const char *name, QByteArray value);
    void settle(quint64 id, int error, std::optional<qint64> entryId = std::nullopt);
    void failAll(const QString &why);
    void rememberOutcome(qint64 entry, const QString &error);
    void ensureAlive() const;

    mpv_handle *m_mpv = nullptr;
    std::future<Started> m_starting; // valid until the start is taken over
    std::vector<std::function<void()>> m_waiting;
    bool m_released = false;
    QString m_unavailable; // why commands cannot be sent, once there is no player
    std::atomic_bool m_drainQueued{false};
    quint64 m_nextRequest = 1;
    QHash<quint64, std::shared_ptr<QPromise<void>>> m_requests;
    // Opens waiting for their item to be loaded, by playlist entry id.
    QHash<qint64, std::shared_ptr<QPromise<void>>> m_opens;
    QHash<quint64, std::shared_ptr<QPromise<void>>> m_openRequests; // loadfile sent, id unknown yet
    qint64 m_currentEntry = -1;
    qint64 m_loadedEntry = -1; // the last item that loaded
    // Items that loaded ("") or failed (the error) before their reply came.
    QHash<qint64, QString> m_outcomes;

    EngineProcessingState m_state = EngineProcessingState::idle;
    qint64 m_positionMs = 0;
    qint64 m_durationMs = 0;
    bool m_playing = false;
    // Why there is nothing to play; empty while an item is open.
    QString m_nothingOpen = QStringLiteral("nothing is open");
    bool m_positionCurrent = false;
    // The player has started the open item (since its open).
    bool m_restarted = false;
    // Seek commands sent and not answered yet.
    QSet<quint64> m_seeksUnanswered;
    std::optional<bool> m_lastBuffering;
    std::optional<bool> m_lastAtEnd;
};

} // namespace lumora
