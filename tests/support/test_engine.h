#pragma once

#include "audio/playback_engine.h"

#include <QHash>
#include <QList>
#include <QPromise>
#include <QStringList>
#include <memory>

namespace lumora::test {

// A playback engine the test drives: it opens nothing and makes no sound.
// Opens complete on the next turn of the event loop (or when the test
// releases them), fail for the addresses the test names, and a newer open
// replaces one still waiting, as libmpv's do. Position, duration and the end
// of an item come only when the test reports them. It records every command,
// so a test can tell what the code under test asked for.
class TestEngine final : public PlaybackEngine
{
    Q_OBJECT

public:
    explicit TestEngine(QObject *parent = nullptr);
    ~TestEngine() override;

    // --- how opens behave ---
    // While set, opens wait until release(); otherwise they complete on the
    // next turn of the loop.
    bool holdOpens = false;
    // Address -> the reason its open fails.
    QHash<QString, QString> failures;
    // Address -> the duration reported once it is open; 60 s when absent.
    QHash<QString, qint64> durations;

    // --- what was asked ---
    QStringList opened; // every address whose open was asked for, in order
    QList<qint64> seeks;
    QList<double> speeds;
    QList<double> volumes;
    int plays = 0;
    int pauses = 0;
    bool disposed = false;

    // The address open now; empty before the first open succeeds.
    QString current() const { return m_current; }
    int pendingOpens() const { return int(m_pending.size()); }
    // Completes the waiting opens: the newest opens (or fails), the older
    // ones fail as replaced.
    void release();

    // --- the test reports what the player did ---
    void reportPosition(qint64 ms);
    void reportDuration(qint64 ms);
    // The item plays to its end: the position reaches the duration, the
    // player pauses, and the state becomes completed (delivered queued).
    void finish();
    // The open item stops with an error, as libmpv's does when there is no
    // audio device: nothing is open any more and play() refuses.
    void stopWithError(const QString &reason);

    QCoro::Task<> setUrl(QString url, qint64 initialPositionMs = 0) override;
    QCoro::Task<> setFilePath(QString path) override;
    QCoro::Task<> play() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> seek(qint64 positionMs) override;
    QCoro::Task<> setSpeed(double rate) override;
    QCoro::Task<> setVolume(double volume) override;
    void dispose() override { disposed = true; }

    qint64 position() const override { return m_position; }
    qint64 duration() const override { return m_duration; }
    bool playing() const override { return m_playing; }
    EngineProcessingState processingState() const override { return m_state; }
    // Current once an open completes, and after every seek at once.
    bool positionCurrent() const override { return m_positionCurrent; }

private:
    struct Pending
    {
        QString address;
        std::shared_ptr<QPromise<void>> promise;
    };
    QCoro::Task<> open(QString address, qint64 initialPositionMs);
    void complete(const Pending &pending, bool newest);
    void setState(EngineProcessingState state);
    void setPlaying(bool playing);
    void setPositionCurrent(bool current);

    QList<Pending> m_pending;
    QString m_current;
    // Why play() refuses while nothing is open.
    QString m_nothingOpen = QStringLiteral("nothing is open");
    qint64 m_position = 0;
    qint64 m_duration = 0;
    bool m_playing = false;
    bool m_positionCurrent = false;
    EngineProcessingState m_state = EngineProcessingState::idle;
};

} // namespace lumora::test
