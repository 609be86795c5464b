#include "player_clock.h"

#include "audio/audio_handler.h"
#include "playback_controller.h"

#include <cmath>

namespace lumora {

namespace {

qint64 millisOf(double seconds) { return seconds > 0 ? qint64(std::trunc(seconds * 1000.0)) : 0; }

} // namespace

PlayerClock::PlayerClock(QObject *parent)
    : QObject(parent)
{
}

PlayerClock::~PlayerClock() = default;

void PlayerClock::follow(BibleAudioHandler &handler, PlaybackController &playback)
{
    m_handler = &handler;
    m_playback = &playback;
    PlaybackEngine *engine = handler.engine();
    connect(engine, &PlaybackEngine::positionChanged, this, &PlayerClock::update);
    connect(engine, &PlaybackEngine::durationChanged, this, &PlayerClock::update);
    // The open of the new item ends the wait, also when its position and
    // length equal the item's before.
    connect(engine, &PlaybackEngine::processingStateChanged, this, &PlayerClock::update);
    connect(&handler, &BibleAudioHandler::currentItemChanged, this, &PlayerClock::update);
    connect(&handler, &BibleAudioHandler::loadStartChanged, this, &PlayerClock::update);
    connect(&handler, &BibleAudioHandler::loadFailed, this, &PlayerClock::update);
    connect(&handler, &BibleAudioHandler::newestItemReported, this, &PlayerClock::update);
    connect(&playback, &PlaybackController::currentChanged, this, &PlayerClock::update);
    connect(&playback, &PlaybackController::placedStartChanged, this, &PlayerClock::update);
    update();
}

void PlayerClock::update()
{
    const std::optional<BibleChapter> named = m_playback->currentChapter();
    if (!named) {
        show(0, 0, false);
        return;
    }
    // Placed by the restore, which waits for its link before it loads it:
    // the second it will open at, also when the engine holds that very item
    // at another place.
    if (const std::optional<double> placed = m_playback->placedStartSeconds()) {
        show(millisOf(*placed), 0, false);
        return;
    }
    if (m_handler->reportsItem(named->id())) {
        const PlaybackEngine *engine = m_handler->engine();
        show(engine->position(), engine->duration(), true);
        return;
    }
    // On its way: where its load is to start; before its load began (a
    // switch of source setting the speed), its start.
    if (m_handler->currentItemId() == named->id())
        show(millisOf(m_handler->newestLoadStartSeconds()), 0, false);
    else
        show(0, 0, false);
}

void PlayerClock::show(qint64 position, qint64 duration, bool live)
{
    const bool moved = position != m_position;
    const bool lengthChanged = duration != m_duration;
    const bool turned = live != m_live;
    m_position = position;
    m_duration = duration;
    m_live = live;
    if (turned)
        emit liveChanged();
    if (lengthChanged)
        emit durationChanged(duration);
    if (moved)
        emit positionChanged(position);
}

} // namespace lumora
