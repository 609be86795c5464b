/*
 * Ties the abstract engine to its libmpv implementation, created here.
 */
#include "audio/playback_engine.h"

#include "audio/mpv_engine.h"

namespace lumora {

std::unique_ptr<PlaybackEngine> PlaybackEngine::create(QObject *parent) { return std::make_unique<MpvEngine>(parent); }

} // namespace lumora
