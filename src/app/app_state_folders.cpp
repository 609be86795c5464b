// The user's own folders of worship songs and background music, hidden
// songs, and the background-music switches.
#include "lumora_app_state.h"

#include "audio/audio_handler.h"
#include "audio/bgm_player.h"
#include "services/local_bgm_service.h"
#include "services/local_worship_service.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

#include <QPointer>

namespace lumora {

// The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
// handle.
void LumoraAppState::pickLocalWorshipFolder() { pickLocalWorshipFolderTask(); }

QCoro::Task<> LumoraAppState::pickLocalWorshipFolderTask()
{
    // The state may be destroyed while the coroutine is suspended; the QPointer then reads null
    // and no member is touched after the wait.
    QPointer<LumoraAppState> self(this);
    const std::optional<ChapterList> songs = co_await m_localWorshipService->pickAndScan();
    if (!self || !songs)
        co_return;
    // Reached only with a result; an empty optional leaves the folder and the list as they were.
    m_localWorshipFolder = m_localWorshipService->savedFolderPath();
    emit foldersChanged();
    setLocalWorship(*songs);
    if (m_isPlaying)
        handActiveListToHandler();
}

void LumoraAppState::clearLocalWorshipFolder()
{
    m_localWorshipService->clearFolder();
    // Reset before the signal, so that a slot reading the folder already finds none.
    m_localWorshipFolder.reset();
    emit foldersChanged();
    setLocalWorship({});
    if (m_isPlaying)
        handActiveListToHandler();
}

void LumoraAppState::hideWorshipTrack(const QString &id)
{
    m_hiddenWorshipIds.insert(id);
    refreshWorshipModel();
    // The whole set is written each time, replacing the stored list.
    const QStringList ids(m_hiddenWorshipIds.begin(), m_hiddenWorshipIds.end());
    m_prefs->setStringList(SettingsKeys::hiddenWorshipIds, ids);
    if (m_isPlaying)
        handActiveListToHandler();
}

void LumoraAppState::pickLocalBgmFolder() { pickLocalBgmFolderTask(); }

QCoro::Task<> LumoraAppState::pickLocalBgmFolderTask()
{
    QPointer<LumoraAppState> self(this);
    const std::optional<QStringList> paths = co_await m_localBgmService->pickAndScan();
    if (!self || !paths)
        co_return;
    // An empty list of paths still counts as a result and is passed on; only an empty optional
    // stops above.
    m_bgm->setLocalUris(*paths);
    m_localBgmFolder = m_localBgmService->savedFolderPath();
    emit foldersChanged();
}

void LumoraAppState::clearLocalBgmFolder()
{
    m_localBgmService->clearFolder();
    m_bgm->clearLocalPreference();
    m_localBgmFolder.reset();
    emit foldersChanged();
}

void LumoraAppState::hideBgmTrack(const QString &path)
{
    m_localBgmService->hidePath(path);
    // With no folder chosen the path is just recorded as hidden, and the player's list is left
    // alone.
    if (m_localBgmFolder)
        m_bgm->setLocalUris(m_localBgmService->rescanSavedFolder());
    emit foldersChanged();
}

void LumoraAppState::toggleBgmEnabled() { toggleBgmEnabledTask(); }

QCoro::Task<> LumoraAppState::toggleBgmEnabledTask()
{
    QPointer<LumoraAppState> self(this);
    // The target is fixed before the first wait, so the check after it tests what this call asked
    // for, even if another toggle came between.
    const bool on = !m_bgm->enabled();
    co_await m_bgm->setEnabled(on);
    // Only switching on needs the sync. The playing flag and source are read after the wait, so
    // they are the current ones.
    if (self && on)
        co_await m_bgm->syncWithMainPlayer(m_isPlaying, m_source);
}

void LumoraAppState::toggleBgmPause() { m_bgm->togglePause(); }

} // namespace lumora
