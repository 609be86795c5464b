#pragma once

#include <memory>

namespace lumora {

class BibleAudioHandler;
class DownloadService;
class PCloudService;
class PlaybackEngine;
class PlayerDb;
class SettingsStore;
class StreamSource;
class HeapKeeper;

// The process-wide services, made once by the entry point (or a test) and
// handed to the window's state: the database, the settings store, the pCloud
// client of the listing, the download runner, the one playback handler with
// the main engine, and the background player's engine; while they live,
// freed memory is given back to the system now and then. Nothing below reaches
// for a global; whoever needs a service is given it.
class AppServices
{
public:
    // What a test may put in place of the real parts; an empty slot gets the
    // real one (libmpv engines, pCloud-backed media sources).
    struct Parts
    {
        std::unique_ptr<PlaybackEngine> mainEngine;
        std::unique_ptr<PlaybackEngine> backgroundEngine;
        std::unique_ptr<StreamSource> mainMedia;
        std::unique_ptr<StreamSource> backgroundMedia;
    };

    explicit AppServices(Parts parts = {});
    ~AppServices();
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

    PlayerDb &db() const { return *m_db; }
    SettingsStore &prefs() const { return *m_prefs; }
    PCloudService &pcloud() const { return *m_pcloud; }
    DownloadService &downloads() const { return *m_downloads; }
    BibleAudioHandler &handler() const { return *m_handler; }
    StreamSource &mainMedia() const { return *m_mainMedia; }
    StreamSource &backgroundMedia() const { return *m_backgroundMedia; }
    // The background player's engine, handed over once to its player.
    std::unique_ptr<PlaybackEngine> takeBackgroundEngine();

private:
    std::unique_ptr<PlayerDb> m_db;
    std::unique_ptr<SettingsStore> m_prefs;
    std::unique_ptr<PCloudService> m_pcloud;
    std::unique_ptr<DownloadService> m_downloads;
    std::unique_ptr<StreamSource> m_mainMedia;
    std::unique_ptr<StreamSource> m_backgroundMedia;
    std::unique_ptr<BibleAudioHandler> m_handler;
    std::unique_ptr<PlaybackEngine> m_backgroundEngine;
    std::unique_ptr<HeapKeeper> m_heapKeeper;
};

} // namespace lumora
