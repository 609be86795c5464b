/*
 * Publishes the player on the session bus as an MPRIS media player. Two child adaptors receive the
 * bus calls, and the methods here answer them from the application state or turn them into
 * playback commands. Changes travel the other way: player signals call changed(), which collects
 * property names, and a queued flush() reads the values through the player adaptor and sends them
 * as one signal. Engine positions are watched separately, since only jumps are announced. The
 * player counts in milliseconds and the bus in microseconds, so values are converted at this
 * border.
 */
#include "mpris_service.h"

#include "audio/audio_handler.h"
#include "audio/playback_engine.h"
#include "lumora_app_state.h"
#include "mpris_player_adaptor.h"
#include "mpris_root_adaptor.h"
#include "platform/log.h"
#include "state/playback_controller.h"
#include "state/player_clock.h"
#include "state/window_state.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace lumora {

namespace {

const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// The object path MPRIS reserves for having no current track.
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
// A position report further than this from where playing on would have
// brought it is a jump.
constexpr qint64 kJumpToleranceMs = 1500;

} // namespace

MprisService::MprisService(LumoraAppState &state, QWindow *window, QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_window(window)
    , m_bus(std::move(bus))
{
    // Both adaptors must exist before registerObject(), which exports the children it finds. This
    // object owns them.
    new MprisRootAdaptor(*this);
    new MprisPlayerAdaptor(*this);

    PlaybackController *playback = state.playback();
    connect(playback, &PlaybackController::isPlayingChanged, this, [this] { changed({"PlaybackStatus"}); });
    connect(playback, &PlaybackController::currentChanged, this, [this] {
        changed({"Metadata", "PlaybackStatus", "CanGoNext", "CanGoPrevious", "CanPlay", "CanPause", "CanSeek"});
    });
    connect(playback, &PlaybackController::loopModeChanged, this, [this] { changed({"LoopStatus", "Shuffle"}); });
    connect(playback, &PlaybackController::speedChanged, this, [this] { changed({"Rate"}); });
    // Speed is set per source, so a new source can bring another rate; it also decides which
    // metadata fields are filled.
    connect(playback, &PlaybackController::sourceChanged, this, [this] { changed({"Rate", "Metadata"}); });
    connect(state.view(), &WindowState::backgroundChanged, this, [this] { changed({"Metadata"}); });
    connect(state.handler(), &BibleAudioHandler::currentItemChanged, this, [this] { changed({"Metadata"}); });
    PlaybackEngine *engine = state.engine();
    connect(engine, &PlaybackEngine::durationChanged, this, [this] { changed({"Metadata", "CanSeek"}); });
    connect(engine, &PlaybackEngine::positionChanged, this, &MprisService::onEnginePosition);
    // The length and the seeking come with the open of the item, also when
    // its length is the same as the item's before.
    connect(engine, &PlaybackEngine::processingStateChanged, this, &MprisService::followEngine);
    connect(playback, &PlaybackController::currentChanged, this, &MprisService::followEngine);
    connect(state.handler(), &BibleAudioHandler::currentItemChanged, this, &MprisService::followEngine);
    // The window's clock says when the engine reports the item named (not
    // at once with its open, nor while a restore waits to open it again).
    connect(state.clock(), &PlayerClock::liveChanged, this, &MprisService::followEngine);
    // Taken once here so that followEngine() reports only a later change.
    m_engineHeldCurrent = engineHoldsCurrent();

    if (!m_bus.isConnected())
        return;
    // The object is registered before the name, so a client that sees the name appear already
    // finds something behind it.
    if (!m_bus.registerObject(kPath, this, QDBusConnection::ExportAdaptors)) {
        logLine(QStringLiteral("[Desktop] Медийната сесия не е регистрирана: %1").arg(m_bus.lastError().message()));
        return;
    }
    // A second Lumora gets a name of its own, as MPRIS asks of players that
    // run more than once.
    for (const QString &name : {kServiceName, kServiceName + QStringLiteral(".instance")
                                                  + QString::number(QCoreApplication::applicationPid())}) {
        // The plain name is tried first. If it is taken, process 4321 asks for the same name
        // ending in ".instance4321".
        if (m_bus.registerService(name)) {
            m_serviceName = name;
            break;
        }
    }
    // With the name left empty, changed() sends nothing and onEnginePosition() reports no jumps.
    if (m_serviceName.isEmpty())
        logLine(QStringLiteral("[Desktop] Медийната сесия не е регистрирана: %1").arg(m_bus.lastError().message()));
}

MprisService::~MprisService()
{
    // The reverse of the registration: the name goes first, so clients are not led to an object
    // already gone.
    if (!m_serviceName.isEmpty())
        m_bus.unregisterService(m_serviceName);
    if (m_bus.isConnected())
        m_bus.unregisterObject(kPath);
}

// --- org.mpris.MediaPlayer2 ---

void MprisService::raise()
{
    if (!m_window)
        return;
    // A minimized or hidden window has to be shown first; raising only changes the stacking order
    // of a visible one.
    if (m_window->visibility() == QWindow::Minimized || m_window->visibility() == QWindow::Hidden)
        m_window->showNormal();
    m_window->raise();
    m_window->requestActivate();
}

void MprisService::quit() { QCoreApplication::quit(); }

// --- state ---

QString MprisService::playbackStatus() const
{
    const PlaybackController *playback = m_state.playback();
    // Playing is tested first; a current chapter only tells Paused from Stopped.
    if (playback->isPlaying())
        return QStringLiteral("Playing");
    return playback->hasCurrentChapter() ? QStringLiteral("Paused") : QStringLiteral("Stopped");
}

QString MprisService::loopStatus() const
{
    // MPRIS has three loop states for the five modes here. Book, all and shuffle are all reported
    // as Playlist, and shuffle() tells the last one apart.
    switch (m_state.playback()->loopMode()) {
    case PlayerLoopMode::none: return QStringLiteral("None");
    case PlayerLoopMode::chapter: return QStringLiteral("Track");
    case PlayerLoopMode::book:
    case PlayerLoopMode::all:
    case PlayerLoopMode::shuffle: break;
    }
    return QStringLiteral("Playlist");
}

bool MprisService::shuffle() const { return m_state.playback()->loopMode() == PlayerLoopMode::shuffle; }

void MprisService::setLoopMode(int mode)
{
    // The window changes the mode one step at a time, round the five; the
    // wanted one is at most four steps on.
    PlaybackController *playback = m_state.playback();
    // The bound ends the loop even if the wanted mode is not reached.
    for (int i = 0; i < 5 && int(playback->loopMode()) != mode; ++i)
        playback->toggleRepeat();
}

void MprisService::setLoopStatus(const QString &status)
{
    // A mode already reported as Playlist is kept. Otherwise a client writing back the value it
    // had read would turn book or shuffle into all. An unknown status changes nothing.
    const PlayerLoopMode mode = m_state.playback()->loopMode();
    if (status == QLatin1String("None"))
        setLoopMode(int(PlayerLoopMode::none));
    else if (status == QLatin1String("Track"))
        setLoopMode(int(PlayerLoopMode::chapter));
    else if (status == QLatin1String("Playlist") && mode != PlayerLoopMode::book && mode != PlayerLoopMode::all
             && mode != PlayerLoopMode::shuffle)
        setLoopMode(int(PlayerLoopMode::all));
}

void MprisService::setShuffle(bool on)
{
    // Switching shuffle off moves to all, which keeps the loop status at Playlist. When shuffle is
    // not on, off leaves the mode alone, so None or Track is not lost.
    if (on)
        setLoopMode(int(PlayerLoopMode::shuffle));
    else if (shuffle())
        setLoopMode(int(PlayerLoopMode::all));
}

double MprisService::rate() const { return m_state.playback()->currentSpeed(); }

void MprisService::setRate(double rate)
{
    // NaN would fail the comparison below and pass through std::clamp unchanged.
    if (!std::isfinite(rate))
        return;
    // MPRIS: a rate of 0 means pause.
    if (rate <= 0) {
        // The stored speed is left as it is, so playing on later uses the old rate and not 0.
        pause();
        return;
    }
    PlaybackController *playback = m_state.playback();
    // Out-of-range requests are brought to the nearest limit: 3.0 becomes 2.5 and 0.1 becomes 0.5.
    // The speed is set for the current source.
    playback->setSpeedFor(playback->sourceValue(),
                          std::clamp(rate, MprisPlayerAdaptor::kMinimumRate, MprisPlayerAdaptor::kMaximumRate));
}

void MprisService::setVolume(double volume)
{
    if (!std::isfinite(volume))
        return;
    // MPRIS allows volumes above 1.0, but here 1.7 becomes 1.0 and a negative value becomes 0.
    volume = std::clamp(volume, 0.0, 1.0);
    // Compared after clamping, so repeated requests beyond the limit reach neither the engine nor
    // the bus.
    if (volume == m_volume)
        return;
    m_volume = volume;
    m_state.engine()->setVolume(volume);
    changed({"Volume"});
}

QString MprisService::trackId() const
{
    const std::optional<BibleChapter> current = m_state.playback()->currentChapter();
    if (!current)
        return kNoTrack;
    // Object paths take letters, digits and "_" only; ids are free text.
    const QByteArray hash = QCryptographicHash::hash(current->id().toUtf8(), QCryptographicHash::Sha1).toHex();
    // The hash is 40 hexadecimal digits, which are valid in a path. The same id gives the same
    // path each time, which setPosition() relies on when it compares.
    return QStringLiteral("/bg/velmar/lumora/item/") + QString::fromLatin1(hash);
}

QVariantMap MprisService::metadata() const
{
    const PlaybackController *playback = m_state.playback();
    const std::optional<BibleChapter> current = playback->currentChapter();
    // The track id is present even without an item, then as the NoTrack path. It is wrapped as an
    // object path because a plain QString would reach the bus as a string type.
    QVariantMap map{{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId()))}};
    if (!current)
        return map;
    const bool bible = playback->source() == PlaybackSource::bible;
    if (bible) {
        map.insert(QStringLiteral("xesam:title"),
                   current->bookNameFormatted() + QLatin1Char(' ') + current->chapterNumberDisplay());
        map.insert(QStringLiteral("xesam:album"), current->bookNameFormatted());
        // A list even for one name: xesam:artist is defined as a list of strings.
        map.insert(QStringLiteral("xesam:artist"), QStringList{QStringLiteral("Аудио Библия")});
        map.insert(QStringLiteral("xesam:trackNumber"), current->chapterNumberDisplay().toInt());
    } else {
        map.insert(QStringLiteral("xesam:title"), current->chapterNumberFormatted());
        map.insert(QStringLiteral("xesam:album"), current->folderName());
        map.insert(QStringLiteral("xesam:artist"), QStringList{QStringLiteral("Хваление")});
    }
    const qint64 duration = m_state.engine()->duration();
    // Until the engine holds the current item, its duration may belong to the item before, so the
    // length is left out. 90000 ms is sent as 90000000 µs.
    if (duration > 0 && engineHoldsCurrent())
        map.insert(QStringLiteral("mpris:length"), qlonglong(duration) * 1000);
    const QUrl art = m_state.view()->backgroundUrl();
    // Only file URLs are passed on; another process cannot open a resource built into this
    // program.
    if (art.isLocalFile())
        map.insert(QStringLiteral("mpris:artUrl"), art.toString());
    return map;
}

// Read from the window's clock rather than the engine, and converted: 2500 ms becomes 2500000 µs.
qlonglong MprisService::position() const
{
    // What the window shows: not sounding yet, where the item is to start.
    return qlonglong(m_state.clock()->position()) * 1000;
}

// Guards the use of the engine's duration: there must be a current chapter, and the clock must be
// live.
bool MprisService::engineHoldsCurrent() const
{
    const std::optional<BibleChapter> current = m_state.playback()->currentChapter();
    return current && m_state.clock()->live();
}

void MprisService::followEngine()
{
    const bool holds = engineHoldsCurrent();
    // Several signals lead here for the same event; only a real change of the answer is announced.
    if (holds == m_engineHeldCurrent)
        return;
    m_engineHeldCurrent = holds;
    changed({"Metadata", "CanSeek"});
}

bool MprisService::canGoNext() const { return m_state.playback()->hasNext(); }

bool MprisService::canGoPrevious() const { return m_state.playback()->hasPrevious(); }

bool MprisService::canPlay() const { return m_state.playback()->hasCurrentChapter(); }

// The duration is tested last, as it says something about this item only once the engine holds it.
bool MprisService::canSeek() const { return canPlay() && engineHoldsCurrent() && m_state.engine()->duration() > 0; }

// --- transport ---

void MprisService::next()
{
    // Clients may call Next without looking at CanGoNext, so the check is repeated here; the other
    // transport methods guard themselves likewise.
    if (canGoNext())
        m_state.playback()->skipNext();
}

void MprisService::previous()
{
    if (canGoPrevious())
        m_state.playback()->skipPrevious();
}

void MprisService::pause()
{
    if (m_state.playback()->isPlaying())
        m_state.playback()->pause();
}

void MprisService::playPause()
{
    if (canPlay())
        m_state.playback()->playPause();
}

void MprisService::stop()
{
    if (!canPlay())
        return;
    // Paused before the seek, so the start of the item is not played on the way.
    pause();
    m_state.playback()->seekTo(0);
}

void MprisService::play()
{
    // A Play while already playing has no effect, as MPRIS asks.
    if (canPlay() && !m_state.playback()->isPlaying())
        m_state.playback()->play();
}

void MprisService::seek(qlonglong offsetUs)
{
    if (!canSeek())
        return;
    // The offset is signed. At 10000 ms an offset of -15000000 µs gives -5000, which the last line
    // raises to 0.
    const qint64 target = m_state.clock()->position() + offsetUs / 1000;
    // Past the end is the next item; before the start is the start.
    if (target >= m_state.engine()->duration()) {
        // On the last item next() does nothing, so the seek is dropped and playback goes on where
        // it was.
        next();
        return;
    }
    m_state.playback()->seekTo(std::max<qint64>(0, target));
}

// Unlike seek(), a position out of range is ignored, not moved to a limit. With a duration of
// 60000 ms, 60000000 µs is accepted and 60001000 µs is not.
void MprisService::setPosition(const QString &track, qlonglong positionUs)
{
    // A request for an item that is no longer current is stale: ignored.
    if (!canSeek() || track != trackId() || positionUs < 0 || positionUs / 1000 > m_state.engine()->duration())
        return;
    m_state.playback()->seekTo(positionUs / 1000);
}

// --- signals to the bus ---

void MprisService::onEnginePosition(qint64 ms)
{
    // The first report has nothing to be compared with; it only starts the timer and sets the base
    // position.
    const bool first = !m_sinceLastPosition.isValid();
    // restart() returns the time since the last report and begins the next interval in one step.
    const qint64 elapsed = first ? 0 : m_sinceLastPosition.restart();
    if (first)
        m_sinceLastPosition.start();
    // While paused the speed is 0, so the expected position is the last one and a seek made then
    // is still noticed.
    const double speed = m_state.engine()->playing() ? std::max(0.1, rate()) : 0.0;
    const qint64 expected = m_lastPositionMs + qint64(double(elapsed) * speed);
    // Example: last position 10000, 400 ms elapsed at speed 1.5, so 10600 is expected. A report of
    // 11000 is 400 off and passes as normal; 12500 is 1900 off and counts as a jump.
    const bool jumped = !first && std::abs(ms - expected) > kJumpToleranceMs;
    // Stored for jumps too, so the next report is measured from the new place and one seek is
    // announced once.
    m_lastPositionMs = ms;
    // Clients work out the position themselves from the rate between updates, so they have to be
    // told of a jump.
    if (jumped && !m_serviceName.isEmpty())
        emit seeked(qlonglong(ms) * 1000);
}

void MprisService::changed(std::initializer_list<const char *> names)
{
    // The names must be spelled exactly as the adaptor's properties, because flush() looks them up
    // by that text.
    for (const char *name : names)
        m_changed.insert(QString::fromLatin1(name));
    if (m_flushQueued || !m_bus.isConnected() || m_serviceName.isEmpty())
        return;
    // What changes in one turn of the event loop goes out as one signal.
    m_flushQueued = true;
    // Queued, so it runs after the current handlers have returned and the player has settled.
    QMetaObject::invokeMethod(this, &MprisService::flush, Qt::QueuedConnection);
}

void MprisService::flush()
{
    // Cleared first, so that a change made from here on queues another flush.
    m_flushQueued = false;
    QVariantMap values;
    auto *adaptor = findChild<MprisPlayerAdaptor *>();
    // Values are read now, not when the change was noted: a property that changed twice is sent
    // once, with its latest value.
    for (const QString &name : std::as_const(m_changed))
        values.insert(name, adaptor->property(name.toLatin1().constData()));
    m_changed.clear();
    QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The order is fixed by the D-Bus properties interface: the interface name, the changed
    // values, then properties named without a value. The last list is empty because each value is
    // sent along.
    signal << kPlayerInterface << values << QStringList();
    m_bus.send(signal);
}

} // namespace lumora
