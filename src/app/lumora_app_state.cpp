#include "lumora_app_state.h"

#include "app_services.h"
#include "audio/audio_handler.h"
#include "audio/bgm_player.h"
#include "database/player_db.h"
#include "platform/log.h"
#include "platform/task_watch.h"
#include "qml_folder_picker.h"
#include "state/background_music.h"
#include "state/library_lists.h"
#include "state/lyrics_drafts.h"
#include "state/notices.h"
#include "state/playback_controller.h"
#include "state/session_keeper.h"
#include "state/sleep_timers.h"
#include "state/window_state.h"

#include <QPointer>

namespace lumora {

LumoraAppState::LumoraAppState(AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_worshipPicker(std::make_unique<QmlFolderPicker>(QStringLiteral("worship")))
    , m_bgmPicker(std::make_unique<QmlFolderPicker>(QStringLiteral("bgm")))
    , m_notices(std::make_unique<Notices>())
    , m_view(std::make_unique<WindowState>(services.prefs()))
    , m_library(
          std::make_unique<LibraryLists>(services.prefs(), services.db(), services.pcloud(), m_worshipPicker.get()))
    , m_music(std::make_unique<BackgroundMusic>(services.takeBackgroundEngine(), services.backgroundMedia(),
                                                services.prefs(), m_bgmPicker.get(), *m_notices))
    , m_sleep(std::make_unique<SleepTimers>(services.handler()))
    , m_playback(std::make_unique<PlaybackController>(PlaybackController::Parts{
          services.handler(), *m_library, services.prefs(), services.db(), *m_sleep, *m_view, *m_notices, *m_music}))
    , m_clock(std::make_unique<PlayerClock>())
    , m_session(std::make_unique<SessionKeeper>(SessionKeeper::Parts{
          services.handler(), services.prefs(), services.db(), *m_library, *m_playback, *m_music, *m_view}))
    , m_lyricsDrafts(std::make_unique<LyricsDrafts>())
{
    for (QmlFolderPicker *picker : {m_worshipPicker.get(), m_bgmPicker.get()}) {
        connect(picker, &QmlFolderPicker::requested, this, [this, picker](const QString &kind) {
            m_pendingPicker = picker;
            emit folderRequested(kind);
        });
    }
    connect(m_library.get(), &LibraryLists::bgmListed, m_music.get(), &BackgroundMusic::setOnlineList);
    connect(m_library.get(), &LibraryLists::refreshed, this, [this](int kinds) {
        if (kinds == LibraryLists::kAllKinds)
            emit libraryRefreshed();
    });
    connect(m_session.get(), &SessionKeeper::startFinished, this, &LumoraAppState::startFinished);
    m_clock->follow(services.handler(), *m_playback);
    // A song takes the Bible text's place: the text closes, and a search
    // kept for a rebuilt text screen goes with it.
    connect(m_playback.get(), &PlaybackController::sourceChanged, this, [this] {
        if (m_playback->source() != PlaybackSource::bible)
            m_view->bibleText()->forget();
    });

    // A stored copy that failed is already set aside and the item plays
    // online; the user learns why it now needs the network.
    const auto copyFailed = [this](const QString &, const QString &name, const QString &reason) {
        m_notices->showError(QStringLiteral("„%1“: %2").arg(name, reason));
    };
    connect(&services.handler(), &BibleAudioHandler::localCopyFailed, this, copyFailed);
    connect(&m_music->player(), &BgmPlayer::localCopyFailed, this, copyFailed);
}

LumoraAppState::~LumoraAppState()
{
    dispose();
    // The session and the controller go before the lists they read.
    m_session.reset();
    m_clock.reset();
    m_playback.reset();
}

void LumoraAppState::initState()
{
    // The callbacks are in place before anything can load: the start below
    // runs synchronously up to its first wait only.
    m_playback->wireHandler();
    // The history and favourites are not where the user left them, or will
    // not be kept: said once, before anything else.
    const PlayerDbStatus &db = m_services.db().status();
    if (db.needsNotice())
        m_notices->showError(db.message());
    startWatched(m_session->start(), QStringLiteral("[_init]"));
}

void LumoraAppState::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    // The next run starts where this one was heard last.
    m_session->saveStoppingPlace();
    m_sleep->stop();
    m_music->dispose();
}

bool LumoraAppState::started() const { return m_session->started(); }

void LumoraAppState::didHaveMemoryPressure() { m_services.handler().clearUrlCache(); }

PlaybackEngine *LumoraAppState::engine() const { return m_services.handler().engine(); }

BibleAudioHandler *LumoraAppState::handler() const { return &m_services.handler(); }

BgmPlayer *LumoraAppState::bgm() const { return &m_music->player(); }

QVariantList LumoraAppState::historyEntries() const
{
    QVariantList out;
    try {
        for (const HistoryEntry &e : m_services.db().getHistory())
            out.append(e.toMap());
    } catch (const std::exception &e) {
        // An unreadable database shows an empty history.
        logLine(QStringLiteral("[History] ") + QString::fromUtf8(e.what()));
    }
    return out;
}

void LumoraAppState::answerFolderRequest(const QUrl &folder)
{
    QmlFolderPicker *picker = m_pendingPicker;
    m_pendingPicker = nullptr;
    if (!picker)
        return;
    // Only folders of this machine can be scanned; anything else cancels.
    picker->answer(folder.isLocalFile() ? folder.toLocalFile() : QString());
}

} // namespace lumora
