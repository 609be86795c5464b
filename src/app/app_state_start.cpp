// The start of a session, the restore of where the user stopped, the saving
// of progress, and the refresh of the lists.
#include "lumora_app_state.h"

#include "audio/audio_handler.h"
#include "audio/bgm_player.h"
#include "database/player_db.h"
#include "network/pcloud_service.h"
#include "platform/app_config.h"
#include "platform/log.h"
#include "scripture/fallback_library.h"
#include "services/local_bgm_service.h"
#include "services/local_worship_service.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

#include <QPointer>

namespace lumora {

namespace {
// init() reads the caches by these keys and loadFromPCloudTask() writes them, so a changed key
// makes the lists already saved unreachable.
const QString kBibleCache = QStringLiteral("cached_playlist_v1");
const QString kWorshipCache = QStringLiteral("cached_worship_v1");
const QString kBgmCache = QStringLiteral("cached_bgm_v1");
} // namespace

void LumoraAppState::initState()
{
    // The callbacks are in place before anything can load: the start below
    // runs synchronously up to its first wait only.
    wireHandler();
    // The lambda is a temporary and is gone after the call, while the coroutine may still be
    // waiting. self is therefore a parameter, which is copied into the coroutine's frame; a
    // capture would be lost with the lambda.
    [](QPointer<LumoraAppState> self) -> QCoro::Task<> {
        try {
            co_await self->init();
        } catch (const std::exception &e) {
            // A settings or database failure stops the start where it was.
            logLine(QStringLiteral("[_init] ") + QString::fromUtf8(e.what()));
        }
    }(this);
}

void LumoraAppState::wireHandler()
{
    // Plain callbacks are not cut when this object is destroyed, as the two Qt connections below
    // are, so they hold a guarded pointer and do nothing once it is null.
    QPointer<LumoraAppState> self(this);
    m_handler.onIndexChanged = [self](int index) {
        if (self)
            self->setCurrentIndex(index);
    };
    m_handler.onPlaylistEnd = [self] {
        if (self)
            self->setIsPlaying(false);
    };
    m_handler.onSleepTimerFired = [self] {
        if (!self)
            return;
        self->stopSleepTicker();
        self->m_sleepMinutesLeft = 0;
        emit self->sleepChanged();
        self->setIsPlaying(false);
    };
    m_handler.onBeforeCompletion = [self] { return self ? self->onBeforeCompletion() : false; };
    connect(&m_handler, &BibleAudioHandler::sessionStateChanged, this, &LumoraAppState::onSessionState);
    connect(m_handler.engine(), &PlaybackEngine::positionChanged, this, &LumoraAppState::onPosition);
}

void LumoraAppState::onSessionState(bool playing)
{
    setIsPlaying(playing);
    m_bgm->syncWithMainPlayer(playing, m_source);
    if (playing && m_handler.isStreaming() && !m_onlineNoticeShown) {
        m_onlineNoticeShown = true;
        emit notice(onlineNoticeText(), QStringLiteral("#1A1F2E"), 7000, QStringLiteral("Свали"),
                    QStringLiteral("download"), true, true, QStringLiteral("cloud"));
    }
}

void LumoraAppState::onPosition(qint64 ms)
{
    m_positionSec = double(ms) / 1000.0;
    emit positionChanged();
    saveProgress();
}

// Must run before currentSpeed() and restorePosition() are used, as they depend on the source and
// speeds read here.
void LumoraAppState::readSettings()
{
    SettingsStore &p = *m_prefs;
    setShowTutorial(!p.boolValue(SettingsKeys::tutorialShown));
    m_altEnabled = p.boolValue(SettingsKeys::altEnabled);
    m_altBibleTarget = int(p.intValue(SettingsKeys::altBibleTarget));
    m_altWorshipTarget = int(p.intValue(SettingsKeys::altWorshipTarget));
    m_lastBibleIndex = int(p.intValue(SettingsKeys::lastTrackIndexBible));
    m_lastWorshipIndex = int(p.intValue(SettingsKeys::lastTrackIndexWorship));
    m_speedBible = p.doubleValue(SettingsKeys::speedBible);
    m_speedWorship = p.doubleValue(SettingsKeys::speedWorship);
    m_background = p.stringValue(SettingsKeys::background);
    const QStringList hidden = p.stringListValue(SettingsKeys::hiddenWorshipIds);
    m_hiddenWorshipIds = QSet<QString>(hidden.begin(), hidden.end());
    m_source = playbackSourceFromName(p.stringValue(SettingsKeys::playbackSource)).value_or(PlaybackSource::bible);
    emit alternatingChanged();
    emit speedChanged();
    emit backgroundChanged();
    emit sourceChanged();
    refreshWorshipModel(); // the hidden songs read above
}

// Starts from what is stored locally, announces the start, then begins the refresh from the
// network and the local folders. A failure of the background music is swallowed, so the main
// player still starts.
QCoro::Task<> LumoraAppState::init()
{
    QPointer<LumoraAppState> self(this);
    try {
        co_await m_bgm->init(m_prefs.get());
    } catch (...) {
    }
    if (!self)
        co_return;
    readSettings();
    co_await m_handler.setSpeed(currentSpeed());
    if (!self)
        co_return;

    PlayerDb &db = PlayerDb::instance();
    const ChapterList cachedBible = db.loadPlaylist(kBibleCache);
    const ChapterList cachedWorship = db.loadPlaylist(kWorshipCache);
    const ChapterList cachedBgm = db.loadPlaylist(kBgmCache);
    if (!cachedBgm.isEmpty())
        m_bgm->setOnlineList(cachedBgm);

    // One cached list is enough to skip the fallback; both setters then run, even with an empty
    // list. The restore is not awaited, so m_started does not wait for its loading.
    if (!cachedBible.isEmpty() || !cachedWorship.isEmpty()) {
        setBibleList(cachedBible);
        setOnlineWorship(cachedWorship);
        restorePosition();
    } else {
        // No restore follows here: a successful loadFromPCloudTask() below ends with one unless
        // something is playing by then.
        const ChapterList fallback = co_await buildFallbackBibleLibrary();
        if (!self)
            co_return;
        if (!fallback.isEmpty())
            setBibleList(fallback);
    }
    m_started = true;
    emit startFinished();

    loadFromPCloudTask();
    loadLocalWorship();
    loadLocalBgm();
}

void LumoraAppState::loadFromPCloud() { loadFromPCloudTask(); }

// Ends with libraryRefreshed after success and failure alike, as long as the object lives, so a
// listener waiting for the end hears of it.
QCoro::Task<> LumoraAppState::loadFromPCloudTask()
{
    QPointer<LumoraAppState> self(this);
    try {
        // Without a public-link code there is no online library to ask for;
        // the refresh then ends as an empty listing would.
        PCloudLibrary library;
        if (!AppConfig::pcloudCode().isEmpty())
            library = co_await m_pcloud->loadLibrary();
        if (!self)
            co_return;
        PlayerDb &db = PlayerDb::instance();
        // Each list is judged by itself: chapters without songs renew the Bible cache and leave
        // the songs' cache as it was.
        if (!library.bibleChapters.isEmpty())
            db.savePlaylist(library.bibleChapters, kBibleCache);
        if (!library.worshipSongs.isEmpty())
            db.savePlaylist(library.worshipSongs, kWorshipCache);
        if (!library.bgmTracks.isEmpty())
            db.savePlaylist(library.bgmTracks, kBgmCache);
        // An empty list from pCloud never replaces what the window has.
        if (!library.bibleChapters.isEmpty())
            setBibleList(library.bibleChapters);
        if (!library.worshipSongs.isEmpty())
            setOnlineWorship(library.worshipSongs);
        if (!library.bgmTracks.isEmpty())
            m_bgm->setOnlineList(library.bgmTracks);
        // During playback only the handler's list is renewed; a restore would load a saved place
        // over the item being heard.
        if (m_isPlaying)
            handActiveListToHandler();
        else
            restorePosition();
    } catch (const std::exception &e) {
        // C++ keeps no stack trace with the exception; the error text alone.
        logLine(QStringLiteral("[_loadFromPCloud] ГРЕШКА: ") + QString::fromUtf8(e.what()));
    }
    if (self)
        emit libraryRefreshed();
}

void LumoraAppState::loadLocalWorship()
{
    m_localWorshipFolder = m_localWorshipService->savedFolderPath();
    emit foldersChanged();
    if (!m_localWorshipFolder)
        return;
    setLocalWorship(m_localWorshipService->rescanSavedFolder());
    if (m_isPlaying)
        handActiveListToHandler();
}

void LumoraAppState::loadLocalBgm()
{
    m_localBgmFolder = m_localBgmService->savedFolderPath();
    emit foldersChanged();
    if (m_localBgmFolder)
        m_bgm->setLocalUris(m_localBgmService->rescanSavedFolder());
}

// Chooses the item in three steps: the saved name, the first history entry, the first item of the
// list. The name is used rather than the saved index because a refreshed list may have shifted: an
// item saved at 40 is found at 41 if one was added before it. The item is loaded at its position
// but not started.
QCoro::Task<> LumoraAppState::restorePosition()
{
    QPointer<LumoraAppState> self(this);
    // A load started by anyone else while the restore waits (the user's
    // pick, above all) wins: the restore then leaves the player alone.
    const int generationAtStart = m_handler.generation();
    // Reads m_handler through this, so self must be tested first; the || in the tests below stops
    // before calling it when the object is gone.
    auto overtaken = [this, generationAtStart] { return m_handler.generation() != generationAtStart; };
    const bool bible = m_source == PlaybackSource::bible;
    const QString name = m_prefs->stringValue(bible ? SettingsKeys::lastChapterNameBible
                                                    : SettingsKeys::lastChapterNameWorship);
    double pos = m_prefs->doubleValue(bible ? SettingsKeys::lastPositionBible : SettingsKeys::lastPositionWorship);
    const ChapterList list = activePlaylist();

    int idx = name.isEmpty() ? -1 : indexOfDisplayName(list, name);
    if (idx < 0) {
        QList<HistoryEntry> history;
        try {
            history = PlayerDb::instance().getHistory();
        } catch (...) {
        }
        if (!history.isEmpty()) {
            const int found = indexOfDisplayName(list, history.first().displayName);
            if (found >= 0) {
                idx = found;
                // The position has to come from the same entry as the item, so it is taken only
                // when that entry is in the list.
                pos = history.first().positionSeconds;
            }
        }
    }
    if (!self)
        co_return;

    // Without a saved item the first one is made current, from its start,
    // and nothing is saved until it has played for a while.
    const bool found = idx >= 0;
    if (!found) {
        if (list.isEmpty())
            co_return;
        idx = 0;
        pos = 0;
    }
    // Copied before the waits, so the index below is filed under the source whose list was handed
    // over.
    const PlaybackSource source = m_source;
    m_progressArmed = found;
    m_handler.setPlaylist(list, source);
    co_await m_handler.setSpeed(currentSpeed());
    if (!self || overtaken())
        co_return;
    setCurrentIndex(idx);
    if (found) {
        if (source == PlaybackSource::bible)
            m_lastBibleIndex = idx;
        else
            m_lastWorshipIndex = idx;
    }
    co_await m_handler.prefetchUrl(idx);
    // The user can pick something during the prefetch, and loading now would replace it.
    if (!self || overtaken())
        co_return;
    m_handler.loadChapter(idx, pos);
}

// Runs on each position report and lets few through. Until armed it needs 30 seconds, so a briefly
// heard default item leaves the saved place alone; afterwards writes are at least 5 seconds apart.
// With reports at 31, 33 and 37 seconds of steady play, the first and the last are written.
void LumoraAppState::saveProgress()
{
    const std::optional<BibleChapter> chapter = currentChapter();
    if (!chapter)
        return;
    if (!m_progressArmed && m_positionSec < 30)
        return;
    m_progressArmed = true;
    const QDateTime now = QDateTime::currentDateTime();
    if (m_lastSaveTime && m_lastSaveTime->msecsTo(now) < 5000)
        return;
    // Noted before the writes, so a failing database is tried again after 5 seconds and not at the
    // next report.
    m_lastSaveTime = now;

    SettingsStore &p = *m_prefs;
    // Each source has its own keys, so both places survive a switch. The restore goes by name and
    // position; the index serves the last indexes read in readSettings().
    if (m_source == PlaybackSource::bible) {
        p.setInt(SettingsKeys::lastTrackIndexBible, m_currentIndex);
        p.setDouble(SettingsKeys::lastPositionBible, m_positionSec);
        p.setString(SettingsKeys::lastChapterNameBible, chapter->displayName());
        p.setString(SettingsKeys::lastChapterSerialBible, chapter->serialNumber());
        p.setString(SettingsKeys::lastChapterBookBible, chapter->bookNameFormatted());
        p.setString(SettingsKeys::lastChapterChapnumBible, chapter->chapterNumberFormatted());
        p.setInt(SettingsKeys::lastChapterPcloudIdBible, chapter->pCloudFileId());
    } else {
        p.setInt(SettingsKeys::lastTrackIndexWorship, m_currentIndex);
        p.setDouble(SettingsKeys::lastPositionWorship, m_positionSec);
        p.setString(SettingsKeys::lastChapterNameWorship, chapter->displayName());
    }
    p.setString(SettingsKeys::playbackSource, playbackSourceName(m_source));
    // The settings above are already written, so a history failure costs only the history entry.
    try {
        HistoryEntry entry;
        entry.displayName = chapter->displayName();
        entry.folderName = chapter->folderName();
        entry.positionSeconds = m_positionSec;
        entry.timestamp = now.toMSecsSinceEpoch();
        PlayerDb::instance().addHistory(entry);
    } catch (const std::exception &e) {
        logLine(QStringLiteral("[_saveProgress] ") + QString::fromUtf8(e.what()));
    }
}

void LumoraAppState::didHaveMemoryPressure() { m_handler.clearUrlCache(); }

void LumoraAppState::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    stopSleepTicker();
    if (m_bgm)
        m_bgm->dispose();
}

void LumoraAppState::setBibleList(const ChapterList &list)
{
    m_bibleList = list;
    m_bibleModel->setChapters(m_bibleList);
    emit listsChanged();
    // The index is unchanged but may now point to another chapter, so the current item is
    // announced too.
    emit currentChanged();
}

// Online and local songs are kept apart so that either can be replaced without losing the other;
// refreshWorshipModel() joins them.
void LumoraAppState::setOnlineWorship(const ChapterList &list)
{
    m_onlineWorship = list;
    refreshWorshipModel();
}

void LumoraAppState::setLocalWorship(const ChapterList &list)
{
    m_localWorship = list;
    refreshWorshipModel();
}

// Online songs come first, local ones after, and hidden ids are left out of the model only, so
// both source lists stay whole. With 10 online, 5 local and 2 hidden songs the model has 13 rows.
void LumoraAppState::refreshWorshipModel()
{
    ChapterList shown;
    shown.reserve(m_onlineWorship.size() + m_localWorship.size());
    for (const ChapterList *list : {&m_onlineWorship, &m_localWorship}) {
        for (const BibleChapter &c : *list) {
            if (!m_hiddenWorshipIds.contains(c.id()))
                shown.append(c);
        }
    }
    m_worshipModel->setChapters(shown);
    emit listsChanged();
    emit currentChanged();
}

void LumoraAppState::handActiveListToHandler() { m_handler.setPlaylist(activePlaylist(), m_source); }

void LumoraAppState::setCurrentIndex(int index)
{
    m_currentIndex = index;
    emit currentChanged();
}

void LumoraAppState::setIsPlaying(bool playing)
{
    // The same state can arrive both from a direct call and from onSessionState; one signal is
    // enough.
    if (playing == m_isPlaying)
        return;
    m_isPlaying = playing;
    emit isPlayingChanged();
}

} // namespace lumora
