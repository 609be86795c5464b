/*
 * Joins the music player, the folder of local tracks and the notices, and holds the state they
 * need between calls. The controls that act on the player's playback start a coroutine under a log
 * label and return at once, without waiting for its result. Failures come back as player signals
 * and pass through sayFailure(), whose two flags newRun() clears. The main player's last state is
 * stored because switching the music on has to apply it again.
 */
#include "background_music.h"

#include "audio/bgm_player.h"
#include "audio/playback_engine.h"
#include "notices.h"
#include "platform/task_watch.h"
#include "playback_failure.h"
#include "services/local_bgm_service.h"

#include <QPointer>

namespace lumora {

BackgroundMusic::BackgroundMusic(std::unique_ptr<PlaybackEngine> engine, StreamSource &media, SettingsStore &prefs,
                                 FolderPicker *picker, Notices &notices, QObject *parent)
    : QObject(parent)
    , m_prefs(prefs)
    , m_notices(notices)
    , m_player(std::make_unique<BgmPlayer>(std::move(engine)))
    , m_localService(std::make_unique<LocalBgmService>(prefs, picker))
{
    m_player->setStreamSource(&media);
    connect(m_player.get(), &BgmPlayer::trackSkipped, this,
            [this](const BibleChapter &track, const QString &reason) { sayFailure(track, reason, false); });
    connect(m_player.get(), &BgmPlayer::gaveUp, this,
            [this](const BibleChapter &track, const QString &reason) { sayFailure(track, reason, true); });
    // A track that sounds ends the run: the next failure is news.
    connect(m_player.get(), &BgmPlayer::playingChanged, this, [this](bool playing) {
        // Only a start clears the flags; a stop between two failures leaves the run as it is.
        if (playing)
            newRun();
    });
}

void BackgroundMusic::sayFailure(const BibleChapter &track, const QString &reason, bool gaveUp)
{
    // While offline every track fails in turn, and the lists or the main
    // player's reports may start the round again: one word for the run, and
    // one that the music stopped.
    bool &told = gaveUp ? m_gaveUpTold : m_skipTold;
    if (told)
        return;
    told = true;
    // Giving up also silences later skips, but a told skip does not silence giving up: three skips
    // and then gaveUp show two notices, the first skip and the stop.
    m_skipTold = true;
    m_notices.showError(PlaybackFailure::backgroundNoticeText(reason, track, gaveUp));
}

void BackgroundMusic::newRun()
{
    m_skipTold = false;
    m_gaveUpTold = false;
}

// Defined here, where BgmPlayer and LocalBgmService are complete types, as their unique_ptr
// members need for deletion.
BackgroundMusic::~BackgroundMusic() = default;

QCoro::Task<> BackgroundMusic::init()
{
    try {
        co_await m_player->init(&m_prefs);
    } catch (const std::exception &e) {
        logLine(QStringLiteral("[BGM] init ERROR: ") + QString::fromUtf8(e.what()));
    }
}

void BackgroundMusic::setOnlineList(const ChapterList &tracks) { m_player->setOnlineList(tracks); }

void BackgroundMusic::loadLocal()
{
    m_localFolder = m_localService->savedFolderPath();
    emit localFolderChanged();
    // Without a saved folder the player's local tracks are left as they are.
    if (m_localFolder)
        m_player->setLocalUris(m_localService->rescanSavedFolder());
}

void BackgroundMusic::followMainPlayer(bool mainPlaying, PlaybackSource source)
{
    // Kept for toggleEnabledTask(), which may need this state long after it was reported.
    m_mainPlaying = mainPlaying;
    m_mainSource = source;
    startWatched(m_player->syncWithMainPlayer(mainPlaying, source), QStringLiteral("[BGM] syncWithMainPlayer"));
}

void BackgroundMusic::setEnabled(bool enabled)
{
    newRun();
    startWatched(m_player->setEnabled(enabled), QStringLiteral("[BGM] setEnabled"));
}

void BackgroundMusic::toggleEnabled()
{
    newRun();
    startWatched(toggleEnabledTask(), QStringLiteral("[BGM] toggleEnabled"));
}

QCoro::Task<> BackgroundMusic::toggleEnabledTask()
{
    QPointer<BackgroundMusic> self(this);
    const bool on = !m_player->enabled();
    co_await m_player->setEnabled(on);
    // The main player's state is read after the wait, so a change reported meanwhile counts. The
    // guard comes first because this object may be gone by then.
    if (self && on)
        co_await m_player->syncWithMainPlayer(m_mainPlaying, m_mainSource);
}

void BackgroundMusic::togglePause()
{
    newRun();
    startWatched(m_player->togglePause(), QStringLiteral("[BGM] togglePause"));
}

void BackgroundMusic::setVolume(double volume)
{
    startWatched(m_player->setVolume(volume), QStringLiteral("[BGM] setVolume"));
}

void BackgroundMusic::playTrack(int index)
{
    newRun();
    startWatched(m_player->playTrack(index), QStringLiteral("[BGM] playTrack"));
}

void BackgroundMusic::pickLocalFolder() { startWatched(pickLocalFolderTask(), QStringLiteral("[BGM] pickFolder")); }

QCoro::Task<> BackgroundMusic::pickLocalFolderTask()
{
    QPointer<BackgroundMusic> self(this);
    const std::optional<QStringList> paths = co_await m_localService->pickAndScan();
    // No result keeps the present folder and tracks; an empty list is a result and is passed on.
    if (!self || !paths)
        co_return;
    m_player->setLocalUris(*paths);
    m_localFolder = m_localService->savedFolderPath();
    emit localFolderChanged();
}

void BackgroundMusic::clearLocalFolder()
{
    m_localService->clearFolder();
    m_player->clearLocalPreference();
    m_localFolder.reset();
    emit localFolderChanged();
}

void BackgroundMusic::hideLocalTrack(const QString &path)
{
    // Recorded before the rescan, whose list replaces the player's local tracks; the other way
    // round the scan would run before the path was hidden.
    m_localService->hidePath(path);
    if (m_localFolder)
        m_player->setLocalUris(m_localService->rescanSavedFolder());
    emit localFolderChanged();
}

void BackgroundMusic::dispose() { m_player->dispose(); }

} // namespace lumora
