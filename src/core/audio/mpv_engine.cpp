#include "audio/mpv_engine.h"

#include "audio/mpv_library.h"
#include "platform/app_config.h"

#include <QMetaObject>
#include <QPointer>
#include <chrono>
#include <clocale>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <utility>

#include <qcorofuture.h>

namespace lumora {

namespace {

// Observed properties, by the reply id libmpv hands back with each change.
enum ObservedProperty : quint64 {
    PropTimePos = 1,
    PropDuration,
    PropPause,
    PropPausedForCache,
    PropEofReached,
};

struct Observed
{
    ObservedProperty id;
    const char *name;
    mpv_format format;
};

constexpr Observed kObserved[] = {
    {PropTimePos, "time-pos", MPV_FORMAT_DOUBLE},
    {PropDuration, "duration", MPV_FORMAT_DOUBLE},
    {PropPause, "pause", MPV_FORMAT_FLAG},
    {PropPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG},
    {PropEofReached, "eof-reached", MPV_FORMAT_FLAG},
};

const QString kReplaced = QStringLiteral("the item was replaced before it was open");
const QString kCannotOpen = QStringLiteral("cannot open the item: ");

// Request ids start above the observation ids so the two never meet.
constexpr quint64 kFirstRequest = 1000;

// Whether players wait with their start (see holdStarts).
struct StartGate
{
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
};

StartGate &startGate()
{
    static StartGate gate;
    return gate;
}

void waitForStartGate()
{
    // A window that never draws (hidden, or its frame lost) must not leave
    // the program without sound.
    constexpr auto kLongestHold = std::chrono::seconds(3);
    StartGate &gate = startGate();
    std::unique_lock lock(gate.mutex);
    gate.released.wait_for(lock, kLongestHold, [&gate] { return !gate.held; });
}

// Reached only once a player exists, so the library is open.
const MpvLibrary &lib() { return *MpvLibrary::open(); }

QString errorText(int error) { return QString::fromUtf8(lib().errorString(error)); }

// Completes a caller's task, failed with `why` unless it is empty.
void complete(const std::shared_ptr<QPromise<void>> &p, const QString &why = {})
{
    if (!why.isEmpty())
        p->setException(std::make_exception_ptr(EngineError(why.toStdString())));
    p->finish();
}

QByteArray secondsArg(qint64 ms) { return QByteArray::number(double(ms) / 1000.0, 'f', 3); }

} // namespace

MpvEngine::MpvEngine(QObject *parent)
    : PlaybackEngine(parent)
{
    m_nextRequest = kFirstRequest;
    // libmpv refuses to run unless numbers are parsed the C way.
    std::setlocale(LC_NUMERIC, "C");
    // Starting libmpv takes several milliseconds per player; it runs beside
    // the window's start, and commands given meanwhile wait for it in order.
    const QByteArray ao = AppConfig::audioOutput().toUtf8();
    m_starting = std::async(std::launch::async, [this, ao]() -> Started {
        waitForStartGate();
        Started started = startPlayer(ao);
        QMetaObject::invokeMethod(this, &MpvEngine::finishStart, Qt::QueuedConnection);
        return started;
    });
}

void MpvEngine::holdStarts()
{
    const std::lock_guard lock(startGate().mutex);
    startGate().held = true;
}

void MpvEngine::releaseStarts()
{
    {
        const std::lock_guard lock(startGate().mutex);
        startGate().held = false;
    }
    startGate().released.notify_all();
}

MpvEngine::Started MpvEngine::startPlayer(const QByteArray &ao)
{
    QString why;
    const MpvLibrary *lib = MpvLibrary::open(&why);
    if (!lib)
        return {nullptr, QStringLiteral("libmpv could not be loaded: ") + why};
    mpv_handle *mpv = lib->create();
    if (!mpv)
        return {nullptr, QStringLiteral("libmpv could not create a player")};

    auto opt = [lib, mpv](const char *name, const char *value) { lib->setOptionString(mpv, name, value); };
    // An embedded engine: no user config, scripts or built-in overlays (each
    // would start a Lua interpreter per player and sit on the start).
    opt("config", "no");
    opt("load-scripts", "no");
    opt("load-stats-overlay", "no");
    opt("load-osd-console", "no");
    opt("load-auto-profiles", "no");
    opt("vo", "null");
    opt("video", "no");
    opt("audio-display", "no");
    opt("terminal", "no");
    opt("input-default-bindings", "no");
    opt("input-vo-keyboard", "no");
    opt("osc", "no");
    opt("ytdl", "no");
    opt("idle", "yes");
    // Keep the item open at its end, so the end is a state that a seek back
    // leaves again, and a second end can be seen.
    opt("keep-open", "yes");
    opt("pause", "yes");
    opt("hr-seek", "yes");
    opt("audio-pitch-correction", "yes");
    opt("resume-playback", "no");
    opt("save-position-on-quit", "no");
    if (!ao.isEmpty())
        opt("ao", ao.constData());

    if (lib->initialize(mpv) < 0) {
        lib->terminateDestroy(mpv);
        return {nullptr, QStringLiteral("libmpv could not start a player")};
    }
    return {mpv, QString()};
}

void MpvEngine::finishStart()
{
    if (!m_starting.valid())
        return;
    Started started = m_starting.get();
    m_mpv = started.handle;
    m_unavailable = started.error;
    if (m_mpv) {
        lib().setWakeupCallback(
            m_mpv,
            [](void *ctx) {
                // Called on a libmpv thread: only queue the drain onto our loop.
                auto *self = static_cast<MpvEngine *>(ctx);
                if (!self->m_drainQueued.exchange(true))
                    QMetaObject::invokeMethod(self, &MpvEngine::drainEvents, Qt::QueuedConnection);
            },
            this);
        for (const Observed &o : kObserved)
            lib().observeProperty(m_mpv, o.id, o.name, o.format);
    }
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &step : waiting)
        step();
}

void MpvEngine::whenStarted(std::function<void()> step)
{
    if (m_starting.valid())
        m_waiting.push_back(std::move(step));
    else
        step();
}

MpvEngine::~MpvEngine() { dispose(); }

void MpvEngine::dispose()
{
    if (m_released)
        return;
    m_released = true;
    m_unavailable = QStringLiteral("the player was released");
    // What waits for the start is failed, not sent to a player going away.
    m_waiting.clear();
    // A player still held would keep this wait for its longest hold.
    releaseStarts();
    if (m_starting.valid())
        m_mpv = m_starting.get().handle;
    if (m_mpv) {
        lib().setWakeupCallback(m_mpv, nullptr, nullptr);
        lib().terminateDestroy(m_mpv);
        m_mpv = nullptr;
    }
    failAll(m_unavailable);
}

void MpvEngine::ensureAlive() const
{
    if (m_released)
        throw EngineError("the player was released");
}

mpv_handle *MpvEngine::player() const
{
    const_cast<MpvEngine *>(this)->finishStart();
    return m_mpv;
}

void MpvEngine::drainEvents()
{
    m_drainQueued = false;
    while (m_mpv) {
        mpv_event *event = lib().waitEvent(m_mpv, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void MpvEngine::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: handlePropertyChange(event); break;
    case MPV_EVENT_COMMAND_REPLY: {
        std::optional<qint64> entry;
        const auto *cmd = static_cast<const mpv_event_command *>(event.data);
        if (cmd && cmd->result.format == MPV_FORMAT_NODE_MAP) {
            const mpv_node_list *list = cmd->result.u.list;
            for (int i = 0; i < list->num; ++i) {
                if (qstrcmp(list->keys[i], "playlist_entry_id") == 0 && list->values[i].format == MPV_FORMAT_INT64)
                    entry = list->values[i].u.int64;
            }
        }
        settle(event.reply_userdata, event.error, entry);
        break;
    }
    case MPV_EVENT_SET_PROPERTY_REPLY: settle(event.reply_userdata, event.error); break;
    case MPV_EVENT_PLAYBACK_RESTART: onPlaybackRestart(); break;
    case MPV_EVENT_START_FILE: {
        const auto *start = static_cast<const mpv_event_start_file *>(event.data);
        m_currentEntry = start->playlist_entry_id;
        // Until the player has started this item, the position it reported
        // last is the item before's.
        m_restarted = false;
        setPositionCurrent(false);
        // Every open replaces the one before; an earlier item replaced
        // before it started gets no end of its own, so a later start ends it.
        for (auto it = m_opens.begin(); it != m_opens.end();) {
            if (it.key() < m_currentEntry) {
                complete(it.value(), kReplaced);
                it = m_opens.erase(it);
            } else {
                ++it;
            }
        }
        break;
    }
    case MPV_EVENT_FILE_LOADED: {
        m_nothingOpen.clear();
        m_loadedEntry = m_currentEntry;
        if (auto p = m_opens.take(m_currentEntry))
            p->finish();
        else
            rememberOutcome(m_currentEntry, QString());
        // The item is ready to play unless libmpv says it is waiting for data.
        onBuffering(false);
        break;
    }
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        const bool failed = end->reason == MPV_END_FILE_REASON_ERROR;
        const QString why = failed ? kCannotOpen + errorText(end->error) : kReplaced;
        if (failed && end->playlist_entry_id == m_currentEntry)
            m_nothingOpen = why;
        const qint64 entry = end->playlist_entry_id;
        if (auto p = m_opens.take(entry)) {
            complete(p, why);
        } else if (entry == m_loadedEntry && !m_outcomes.contains(entry)) {
            // Its open had completed and then it stopped: without an audio
            // device the output fails only once the first samples are decoded.
            if (failed && entry == m_currentEntry)
                stoppedByError(why);
        } else if (failed || !m_outcomes.contains(entry)) {
            // The item can end before the reply to its load names it; an
            // error after it loaded still fails that open.
            rememberOutcome(entry, why);
        }
        break;
    }
    default: break;
    }
}

void MpvEngine::handlePropertyChange(const mpv_event &event)
{
    const auto *prop = static_cast<const mpv_event_property *>(event.data);
    const bool has = prop->format != MPV_FORMAT_NONE && prop->data;
    switch (event.reply_userdata) {
    case PropTimePos: {
        if (!has)
            break;
        const qint64 ms = qint64(std::llround(*static_cast<double *>(prop->data) * 1000.0));
        if (ms != m_positionMs) {
            m_positionMs = ms;
            emit positionChanged(ms);
        }
        break;
    }
    case PropDuration: {
        const qint64 ms = has ? qint64(std::llround(*static_cast<double *>(prop->data) * 1000.0)) : 0;
        if (ms != m_durationMs) {
            m_durationMs = ms;
            emit durationChanged(ms);
        }
        break;
    }
    case PropPause: {
        if (!has)
            break;
        const bool playing = !*static_cast<int *>(prop->data);
        if (playing != m_playing) {
            m_playing = playing;
            emit playingChanged(playing);
        }
        break;
    }
    case PropPausedForCache:
        if (has)
            onBuffering(*static_cast<int *>(prop->data) != 0);
        break;
    case PropEofReached: onEndReached(has && *static_cast<int *>(prop->data) != 0); break;
    default: break;
    }
}

void MpvEngine::onPlaybackRestart()
{
    m_restarted = true;
    // The player answers a seek before it carries it out, and starts again
    // only once it has (one asked while the item was still loading is
    // carried out with the load, or not at all): a seek still unanswered
    // has its own start to come.
    if (!m_seeksUnanswered.isEmpty())
        return;
    // The change of the position may come after this report; the player's
    // own value is read now, so that the position is current with the flag.
    double seconds = -1;
    if (m_mpv && lib().getProperty(m_mpv, "time-pos", MPV_FORMAT_DOUBLE, &seconds) >= 0) {
        const qint64 ms = qMax<qint64>(0, qint64(std::llround(seconds * 1000.0)));
        if (ms != m_positionMs) {
            m_positionMs = ms;
            emit positionChanged(ms);
        }
    }
    setPositionCurrent(true);
}

void MpvEngine::seekNotCarriedOut()
{
    if (m_restarted && !m_positionCurrent)
        onPlaybackRestart();
}

void MpvEngine::setPositionCurrent(bool current)
{
    if (current == m_positionCurrent)
        return;
    m_positionCurrent = current;
    emit positionCurrentChanged();
}

void MpvEngine::stoppedByError(const QString &why)
{
    // libmpv leaves its pause flag as it was; the next play must not look
    // like it sounds.
    QFuture<void> paused = setProperty("pause", "yes");
    Q_UNUSED(paused)
    if (m_playing) {
        m_playing = false;
        emit playingChanged(false);
    }
    setState(EngineProcessingState::idle);
    emit errorOccurred(why);
}

void MpvEngine::onBuffering(bool buffering)
{
    if (m_lastBuffering == buffering)
        return;
    m_lastBuffering = buffering;
    setState(buffering ? EngineProcessingState::buffering : EngineProcessingState::ready);
}

void MpvEngine::onEndReached(bool atEnd)
{
    if (m_lastAtEnd == atEnd)
        return;
    m_lastAtEnd = atEnd;
    // Leaving the end changes nothing by itself; it only allows the next end.
    if (atEnd)
        setState(EngineProcessingState::completed);
}

void MpvEngine::setState(EngineProcessingState state)
{
    m_state = state;
    QPointer<MpvEngine> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, state] {
            if (self)
                emit self->processingStateChanged(state);
        },
        Qt::QueuedConnection);
}

void MpvEngine::settle(quint64 id, int error, std::optional<qint64> entryId)
{
    if (auto open = m_openRequests.take(id)) {
        const qint64 entry = entryId.value_or(m_currentEntry);
        if (error < 0)
            complete(open, kCannotOpen + errorText(error));
        else if (m_outcomes.contains(entry))
            complete(open, m_outcomes.take(entry));
        else if (entry < m_currentEntry)
            complete(open, kReplaced); // a later item has started: this one never will
        else
            m_opens.insert(entry, open);
        return;
    }
    // Answered before the player reports carrying it out (a refusal is
    // dealt with by the seek itself).
    m_seeksUnanswered.remove(id);
    if (auto p = m_requests.take(id))
        complete(p, error < 0 ? errorText(error) : QString());
}

void MpvEngine::rememberOutcome(qint64 entry, const QString &error)
{
    // Only the last few matter: a reply follows its item closely.
    if (m_outcomes.size() > 16)
        m_outcomes.clear();
    m_outcomes.insert(entry, error);
}

void MpvEngine::failAll(const QString &why)
{
    auto failMap = [&why](auto &map) {
        for (const auto &p : std::exchange(map, {}))
            complete(p, why);
    };
    failMap(m_requests);
    failMap(m_opens);
    failMap(m_openRequests);
}

void MpvEngine::sendWhenStarted(QHash<quint64, std::shared_ptr<QPromise<void>>> &waiting, quint64 id,
                                const QString &failure, std::function<int(mpv_handle *mpv)> send)
{
    whenStarted([this, &waiting, id, failure, send = std::move(send)] {
        const int rc = m_mpv ? send(m_mpv) : MPV_ERROR_UNINITIALIZED;
        if (rc >= 0)
            return;
        if (auto p = waiting.take(id))
            complete(p, m_mpv ? failure + errorText(rc) : m_unavailable);
    });
}

QFuture<void> MpvEngine::request(std::function<int(mpv_handle *mpv, quint64 id)> send)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    const quint64 id = m_nextRequest++;
    // The reply event completes it.
    m_requests.insert(id, promise);
    sendWhenStarted(m_requests, id, QString(), [id, send = std::move(send)](mpv_handle *mpv) { return send(mpv, id); });
    return future;
}

QFuture<void> MpvEngine::command(QList<QByteArray> args)
{
    return request([args = std::move(args)](mpv_handle *mpv, quint64 id) {
        std::vector<const char *> argv;
        for (const QByteArray &a : args)
            argv.push_back(a.constData());
        argv.push_back(nullptr);
        return lib().commandAsync(mpv, id, argv.data());
    });
}

QFuture<void> MpvEngine::setProperty(const char *name, QByteArray value)
{
    return request([name, value = std::move(value)](mpv_handle *mpv, quint64 id) mutable {
        char *data = value.data();
        return lib().setPropertyAsync(mpv, id, name, MPV_FORMAT_STRING, &data);
    });
}

QCoro::Task<> MpvEngine::open(QString target)
{
    ensureAlive();
    setState(EngineProcessingState::loading);
    m_restarted = false;
    setPositionCurrent(false);
    m_lastBuffering.reset();
    m_lastAtEnd.reset();
    // The pause is set before the load in the same command order, so a new
    // item never starts by itself even when the previous one was playing.
    QFuture<void> paused = setProperty("pause", "yes");

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> opened = promise->future();
    const quint64 id = m_nextRequest++;
    m_openRequests.insert(id, promise);
    sendWhenStarted(m_openRequests, id, kCannotOpen, [id, path = target.toUtf8()](mpv_handle *mpv) {
        const char *argv[] = {"loadfile", path.constData(), "replace", nullptr};
        return lib().commandAsync(mpv, id, argv);
    });
    co_await paused;
    co_await opened;
}

QCoro::Task<> MpvEngine::setUrl(QString url, qint64 initialPositionMs)
{
    QPointer<MpvEngine> self(this);
    auto opening = open(std::move(url));
    co_await std::move(opening);
    if (self && initialPositionMs > 0)
        co_await self->seek(initialPositionMs);
}

QCoro::Task<> MpvEngine::setFilePath(QString path) { return open(std::move(path)); }

QCoro::Task<> MpvEngine::play()
{
    if (!m_nothingOpen.isEmpty())
        throw EngineError(m_nothingOpen.toStdString());
    QFuture<void> done = setProperty("pause", "no");
    co_await done;
}

QCoro::Task<> MpvEngine::pause()
{
    QFuture<void> done = setProperty("pause", "yes");
    co_await done;
}

QCoro::Task<> MpvEngine::seek(qint64 positionMs)
{
    ensureAlive();
    // Built outside the co_await: GCC 12 miscompiles braced temporaries there.
    QList<QByteArray> args;
    args << QByteArrayLiteral("seek") << secondsArg(qMax<qint64>(0, positionMs)) << QByteArrayLiteral("absolute+exact");
    // Until the player has carried it out, the position is where it stood.
    setPositionCurrent(false);
    const quint64 id = m_nextRequest;
    m_seeksUnanswered.insert(id);
    QFuture<void> done = command(args);
    QPointer<MpvEngine> self(this);
    std::exception_ptr refused;
    try {
        co_await done;
    } catch (...) {
        refused = std::current_exception();
    }
    if (!refused)
        co_return;
    // Refused: the player stays where it was, and says so no more.
    if (self) {
        self->m_seeksUnanswered.remove(id);
        self->seekNotCarriedOut();
    }
    std::rethrow_exception(refused);
}

QCoro::Task<> MpvEngine::setSpeed(double rate)
{
    QFuture<void> done = setProperty("speed", QByteArray::number(rate, 'f', 4));
    co_await done;
}

QCoro::Task<> MpvEngine::setVolume(double volume)
{
    const double clamped = std::clamp(volume, 0.0, 1.0);
    QFuture<void> done = setProperty("volume", QByteArray::number(clamped * 100.0, 'f', 3));
    co_await done;
}

double MpvEngine::playerVolume() const
{
    double v = -1;
    if (mpv_handle *mpv = player())
        lib().getProperty(mpv, "volume", MPV_FORMAT_DOUBLE, &v);
    return v;
}

double MpvEngine::playerSpeed() const
{
    double v = -1;
    if (mpv_handle *mpv = player())
        lib().getProperty(mpv, "speed", MPV_FORMAT_DOUBLE, &v);
    return v;
}

bool MpvEngine::playerPaused() const
{
    int paused = 1;
    if (mpv_handle *mpv = player())
        lib().getProperty(mpv, "pause", MPV_FORMAT_FLAG, &paused);
    return paused != 0;
}

qint64 MpvEngine::playerPosition() const
{
    double seconds = -1;
    if (mpv_handle *mpv = player()) {
        if (lib().getProperty(mpv, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0)
            return -1;
    }
    return seconds < 0 ? -1 : qint64(std::llround(seconds * 1000.0));
}

QString MpvEngine::playerPath() const
{
    mpv_handle *mpv = player();
    if (!mpv)
        return {};
    char *s = lib().getPropertyString(mpv, "path");
    const QString out = s ? QString::fromUtf8(s) : QString();
    lib().free(s);
    return out;
}

} // namespace lumora
