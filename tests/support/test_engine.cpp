/*
 * Simulates a player in which each open is a promise kept in a waiting list. An open joins the
 * list and suspends on the promise's future; a release empties the list, settles each promise, and
 * so resumes the coroutines that asked. Position, duration and playing signals are emitted at once
 * and only on a change, while state signals go through the event loop. A command is recorded as it
 * runs, and a successful play, pause or seek takes effect without waiting.
 */
#include "test_engine.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <qcoro/qcorofuture.h>

namespace lumora::test {

namespace {
void fail(QPromise<void> &promise, const QString &why)
{
    // The exception has to be stored before finish(), which is what wakes the waiter; the waiting
    // co_await then rethrows it as an EngineError.
    promise.setException(std::make_exception_ptr(EngineError(why.toStdString())));
    promise.finish();
}
} // namespace

TestEngine::TestEngine(QObject *parent)
    : PlaybackEngine(parent)
{
}

TestEngine::~TestEngine()
{
    // Whoever still waits learns that the engine went.
    for (const Pending &p : std::as_const(m_pending))
        fail(*p.promise, QStringLiteral("the player was released"));
}

QCoro::Task<> TestEngine::setUrl(QString url, qint64 initialPositionMs)
{
    return open(std::move(url), initialPositionMs);
}

QCoro::Task<> TestEngine::setFilePath(QString path) { return open(std::move(path), 0); }

QCoro::Task<> TestEngine::open(QString address, qint64 initialPositionMs)
{
    // Recorded before anything can go wrong, so opens that later fail or are replaced are listed
    // too.
    opened.append(address);
    // Like libmpv, the new item is opened paused.
    setPlaying(false);
    setState(EngineProcessingState::loading);
    setPositionCurrent(false);
    Pending pending{address, std::make_shared<QPromise<void>>()};
    pending.promise->start();
    QFuture<void> done = pending.promise->future();
    m_pending.append(pending);
    // holdOpens is read again when the timer fires, so a test that sets it within the same turn
    // still holds this open. If two opens are made in one turn, the first timer settles both and
    // the second finds an empty list, which does nothing.
    if (!holdOpens) {
        QPointer<TestEngine> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && !self->holdOpens)
                self->release();
        });
    }
    // The engine may be deleted while this coroutine is suspended, so the guard is taken before
    // the wait and checked before the seek.
    QPointer<TestEngine> self(this);
    co_await done;
    if (self && initialPositionMs > 0)
        co_await self->seek(initialPositionMs);
}

void TestEngine::release()
{
    // The list is emptied before any promise is settled, because settling emits signals whose
    // receivers may open again; such an open lands in the new list. With three waiting, indexes 0
    // and 1 fail as replaced and index 2 completes.
    const QList<Pending> pending = std::exchange(m_pending, {});
    for (qsizetype i = 0; i < pending.size(); ++i)
        complete(pending.at(i), i == pending.size() - 1);
}

void TestEngine::complete(const Pending &pending, bool newest)
{
    if (!newest) {
        fail(*pending.promise, QStringLiteral("the item was replaced before it was open"));
        return;
    }
    if (const auto it = failures.constFind(pending.address); it != failures.constEnd()) {
        // The item it replaced is gone too, as with libmpv.
        m_current.clear();
        // A later play() throws this same text.
        m_nothingOpen = QStringLiteral("cannot open the item: ") + *it;
        setState(EngineProcessingState::idle);
        fail(*pending.promise, m_nothingOpen);
        return;
    }
    m_current = pending.address;
    // Position, duration and state are in place before the promise finishes, so the code that
    // awaited the open already reads the new item's values.
    reportPosition(0);
    reportDuration(durations.value(pending.address, 60000));
    setState(EngineProcessingState::ready);
    // Started once open, as libmpv's are.
    setPositionCurrent(true);
    pending.promise->finish();
}

void TestEngine::reportPosition(qint64 ms)
{
    if (ms == m_position)
        return;
    m_position = ms;
    emit positionChanged(ms);
}

void TestEngine::reportDuration(qint64 ms)
{
    if (ms == m_duration)
        return;
    m_duration = ms;
    emit durationChanged(ms);
}

void TestEngine::finish()
{
    reportPosition(m_duration);
    setPlaying(false);
    setState(EngineProcessingState::completed);
}

void TestEngine::stopWithError(const QString &reason)
{
    // Cleared before any signal goes out, so a receiver that calls play() is already refused.
    // errorOccurred arrives before the idle signal, which is queued, though processingState()
    // already answers idle.
    m_current.clear();
    m_nothingOpen = reason;
    setPlaying(false);
    setState(EngineProcessingState::idle);
    emit errorOccurred(reason);
}

QCoro::Task<> TestEngine::play()
{
    // Counted before the check, so a refused play counts as well.
    ++plays;
    if (m_current.isEmpty())
        throw EngineError(m_nothingOpen.toStdString());
    setPlaying(true);
    co_return;
}

QCoro::Task<> TestEngine::pause()
{
    ++pauses;
    setPlaying(false);
    co_return;
}

QCoro::Task<> TestEngine::seek(qint64 positionMs)
{
    // The list keeps the raw request while the position is clamped: seek(-500) records -500 and
    // reports 0. There is no upper limit at the duration.
    seeks.append(positionMs);
    reportPosition(std::max<qint64>(0, positionMs));
    setPositionCurrent(true);
    co_return;
}

QCoro::Task<> TestEngine::setSpeed(double rate)
{
    speeds.append(rate);
    co_return;
}

QCoro::Task<> TestEngine::setVolume(double volume)
{
    // Unlike seeks, the clamped value is what gets recorded: 1.5 is listed as 1.0.
    volumes.append(std::clamp(volume, 0.0, 1.0));
    co_return;
}

void TestEngine::setState(EngineProcessingState state)
{
    // The getter changes at once and the signal follows later. The state is captured by value, so
    // loading followed directly by ready still delivers both, in that order.
    m_state = state;
    // Delivered after the code that set it has returned, as libmpv's are.
    QPointer<TestEngine> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, state] {
            if (self)
                emit self->processingStateChanged(state);
        },
        Qt::QueuedConnection);
}

void TestEngine::setPositionCurrent(bool current)
{
    if (current == m_positionCurrent)
        return;
    m_positionCurrent = current;
    emit positionCurrentChanged();
}

void TestEngine::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    emit playingChanged(playing);
}

} // namespace lumora::test
