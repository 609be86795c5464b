/*
 * Builds the services in dependency order, filling each slot the caller left empty with the real
 * part, and then joins the playback handler to its media source. The background engine is held
 * here only until its player takes it.
 */
#include "app_services.h"

#include "audio/audio_handler.h"
#include "audio/pcloud_stream_source.h"
#include "audio/playback_engine.h"
#include "database/player_db.h"
#include "download/download_service.h"
#include "network/pcloud_service.h"
#include "platform/heap_keeper.h"
#include "settings/settings_store.h"

namespace lumora {

// Members are initialised in the order the class declares them, so m_pcloud must stay declared
// before the two media sources that dereference it.
AppServices::AppServices(Parts parts)
    : m_db(std::make_unique<PlayerDb>())
    , m_prefs(std::make_unique<SettingsStore>())
    , m_pcloud(std::make_unique<PCloudService>())
    , m_downloads(std::make_unique<DownloadService>())
    , m_mainMedia(parts.mainMedia ? std::move(parts.mainMedia)
                                  : std::make_unique<PCloudStreamSource>(*m_pcloud, PCloudStreamSource::Kind::main))
    , m_backgroundMedia(parts.backgroundMedia
                            ? std::move(parts.backgroundMedia)
                            : std::make_unique<PCloudStreamSource>(*m_pcloud, PCloudStreamSource::Kind::background))
    , m_handler(std::make_unique<BibleAudioHandler>(parts.mainEngine ? std::move(parts.mainEngine)
                                                                     : PlaybackEngine::create()))
    , m_backgroundEngine(parts.backgroundEngine ? std::move(parts.backgroundEngine) : PlaybackEngine::create())
    , m_heapKeeper(std::make_unique<HeapKeeper>())
{
    // The handler gets a plain pointer; ownership of the source stays here.
    m_handler->setStreamSource(m_mainMedia.get());
}

AppServices::~AppServices()
{
    // The handler goes first: nothing may load from the sources after them.
    m_handler.reset();
}

// Leaves the member null, so a second call returns an empty pointer.
std::unique_ptr<PlaybackEngine> AppServices::takeBackgroundEngine() { return std::move(m_backgroundEngine); }

} // namespace lumora
