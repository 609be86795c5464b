#include "playback_controller.h"

#include "audio/audio_handler.h"
#include "background_music.h"
#include "database/player_db.h"
#include "library_lists.h"
#include "notices.h"
#include "platform/log.h"
#include "platform/task_watch.h"
#include "playback_failure.h"
#include "player_format.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "sleep_timers.h"
#include "window_state.h"

#include <QDateTime>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace lumora {

PlaybackController::PlaybackController(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m_handler(parts.handler)
    , m_lists(parts.lists)
    , m_prefs(parts.prefs)
    , m_db(parts.db)
    , m_sleep(parts.sleep)
    , m_view(parts.view)
    , m_notices(parts.notices)
    , m_music(parts.music)
{
    connect(&m_lists, &LibraryLists::listsChanged, this, &PlaybackController::onListsChanged);
}

PlaybackController::~PlaybackController()
{
    m_handler.onIndexChanged = nullptr;
    m_handler.onPlaylistEnd = nullptr;
    m_handler.onBeforeCompletion = nullptr;
    m_handler.onSleepTimerFired = nullptr;
}

void PlaybackController::wireHandler()
{
    QPointer<PlaybackController> self(this);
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
        self->m_sleep.onFired();
        self->setIsPlaying(false);
    };
    m_handler.onBeforeCompletion = [self] { return self ? self->onBeforeCompletion() : false; };
    connect(&m_handler, &BibleAudioHandler::sessionStateChanged, this, &PlaybackController::onSessionState);
    connect(&m_handler, &BibleAudioHandler::currentItemChanged, this, &PlaybackController::updateStreaming);
    connect(m_handler.engine(), &PlaybackEngine::positionChanged, this, &PlaybackController::onPosition);
    connect(&m_handler, &BibleAudioHandler::loadFailed, this, &PlaybackController::onFailure);
    connect(&m_handler, &BibleAudioHandler::streamingChanged, this, &PlaybackController::updateStreaming);
    // An item on its way to be played counts as playing: the button shows
    // pause, and a pause pressed then keeps it from starting.
    connect(&m_handler, &BibleAudioHandler::playPendingChanged, this, [this] { setIsPlaying(playbackGoesOn()); });
    connect(m_handler.engine(), &PlaybackEngine::errorOccurred, this, [this](const QString &reason) {
        logLine(QStringLiteral("[Handler] playback ERROR: ") + reason);
        onFailure(m_handler.currentItemId(), reason);
    });
}

void PlaybackController::readSettings()
{
    m_altEnabled = m_prefs.boolValue(SettingsKeys::altEnabled);
    m_altBibleTarget = int(m_prefs.intValue(SettingsKeys::altBibleTarget));
    m_altWorshipTarget = int(m_prefs.intValue(SettingsKeys::altWorshipTarget));
    m_lastBibleIndex = int(m_prefs.intValue(SettingsKeys::lastTrackIndexBible));
    m_lastWorshipIndex = int(m_prefs.intValue(SettingsKeys::lastTrackIndexWorship));
    m_speedBible = m_prefs.doubleValue(SettingsKeys::speedBible);
    m_speedWorship = m_prefs.doubleValue(SettingsKeys::speedWorship);
    m_source
        = playbackSourceFromName(m_prefs.stringValue(SettingsKeys::playbackSource)).value_or(PlaybackSource::bible);
    emit alternatingChanged();
    emit speedChanged();
    emit sourceChanged();
    emit currentChanged();
}

const ChapterList &PlaybackController::activePlaylist() const { return m_lists.forSource(m_source); }

std::optional<BibleChapter> PlaybackController::currentChapter() const
{
    if (m_offList)
        return m_offList;
    const ChapterList &list = activePlaylist();
    if (m_currentIndex < 0 || m_currentIndex >= list.size())
        return std::nullopt;
    return list.at(m_currentIndex);
}

bool PlaybackController::hasNext() const
{
    if (!hasCurrentChapter())
        return false;
    // An item that left the list goes on to the one that followed it.
    const int next = m_offList ? m_handler.nextIndex() : m_currentIndex + 1;
    return next < activePlaylist().size();
}

int PlaybackController::placeInList() const
{
    // An item that left the list stands just before the one that followed it.
    return m_offList ? m_handler.previousIndex() : m_currentIndex;
}

bool PlaybackController::hasPrevious() const
{
    if (!hasCurrentChapter())
        return false;
    const int previous = m_offList ? m_handler.previousIndex() : m_currentIndex - 1;
    return previous >= 0;
}

void PlaybackController::setAltEnabled(bool on)
{
    if (m_altEnabled != on) {
        m_altEnabled = on;
        emit alternatingChanged();
    }
    m_prefs.setBool(SettingsKeys::altEnabled, on);
}

void PlaybackController::setAltBibleTarget(int n)
{
    n = std::clamp(n, 1, 50);
    if (n == m_altBibleTarget)
        return;
    m_altBibleTarget = n;
    m_prefs.setInt(SettingsKeys::altBibleTarget, n);
    emit alternatingChanged();
}

void PlaybackController::setAltWorshipTarget(int n)
{
    n = std::clamp(n, 1, 50);
    if (n == m_altWorshipTarget)
        return;
    m_altWorshipTarget = n;
    m_prefs.setInt(SettingsKeys::altWorshipTarget, n);
    emit alternatingChanged();
}

// --- the handler's reports ---

bool PlaybackController::playbackGoesOn() const { return m_handler.isPlaying() || m_handler.playPending(); }

bool PlaybackController::namedItemNotLoading() const
{
    const std::optional<BibleChapter> named = currentChapter();
    return named && m_handler.currentItemId() != named->id();
}

void PlaybackController::setPlacedStart(std::optional<double> seconds)
{
    if (seconds == m_placedStart)
        return;
    m_placedStart = seconds;
    emit placedStartChanged();
}

void PlaybackController::onSessionState(bool playing)
{
    setIsPlaying(playbackGoesOn());
    updateStreaming();
    m_music.followMainPlayer(playing, m_source);
    if (playing && m_handler.isStreaming() && !m_onlineNoticeShown) {
        m_onlineNoticeShown = true;
        Notice n;
        n.kind = NoticeKind::Online;
        n.text = onlineNoticeText();
        n.durationMs = 7000;
        n.actionLabel = QStringLiteral("Свали");
        n.actionKey = QStringLiteral("download");
        n.persistent = true;
        n.closable = true;
        n.icon = QStringLiteral("cloud");
        m_notices.post(n);
    }
}

void PlaybackController::onFailure(const QString &itemId, const QString &reason)
{
    // A load nobody asked to hear (the chapter restored at start, before
    // pCloud has answered) is only logged; the play pressed later says it.
    // The next item after an end is one the user listens for.
    const bool asked = m_isPlaying || m_handler.generation() == m_askedLoad || m_handler.isStartingPlayback();
    setIsPlaying(false);
    m_music.followMainPlayer(false, m_source);
    if (!asked)
        return;
    // A load that failed is followed by a play that cannot start: one notice.
    const int load = m_handler.generation();
    if (load == m_failureToldFor)
        return;
    m_failureToldFor = load;
    const ChapterList &list = activePlaylist();
    const auto it = std::find_if(list.cbegin(), list.cend(),
                                 [&itemId](const BibleChapter &c) { return c.id() == itemId; });
    const BibleChapter item = it != list.cend() ? *it : currentChapterValue();
    m_notices.showError(PlaybackFailure::noticeText(reason, item, m_source));
}

QCoro::Task<bool> PlaybackController::playOrSay()
{
    QPointer<PlaybackController> self(this);
    QString failure;
    try {
        co_await m_handler.play();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self || failure.isEmpty())
        co_return failure.isEmpty();
    logLine(QStringLiteral("[Handler] play ERROR: ") + failure);
    onFailure(m_handler.currentItemId(), failure);
    co_return false;
}

void PlaybackController::onPosition(qint64 ms)
{
    m_positionSec = double(ms) / 1000.0;
    emit positionChanged();
}

void PlaybackController::onListsChanged()
{
    // The handler always holds the active list as the window shows it, so
    // that whatever it loads next (a skip, the next item at an end) is the
    // item the window names; it keeps the item it has by its id.
    handActiveList();
    // An item that left the list keeps its number in the handler, where
    // another item now stands: the window goes on naming the item itself.
    const std::optional<CurrentItem> item = m_handler.currentItem();
    if (item && item->source == m_source && (m_currentIndex >= 0 || m_offList)) {
        const ChapterList &list = activePlaylist();
        const QString &id = item->id;
        const auto at = std::find_if(list.cbegin(), list.cend(), [&id](const BibleChapter &c) { return c.id() == id; });
        if (at == list.cend()) {
            m_offList = item->chapter;
            m_currentIndex = -1;
        } else if (m_offList) {
            // Back in the list: its row is current again.
            setCurrentIndex(int(at - list.cbegin()));
        }
    }
    emit currentChanged();
}

void PlaybackController::updateStreaming()
{
    const bool streaming = m_handler.isStreaming();
    if (streaming == m_streaming)
        return;
    m_streaming = streaming;
    emit streamingChanged();
}

void PlaybackController::setCurrentIndex(int index)
{
    m_offList.reset();
    m_currentIndex = index;
    // A load names its item from its start on, with the second it is to
    // start at.
    setPlacedStart(std::nullopt);
    emit currentChanged();
}

void PlaybackController::setIsPlaying(bool playing)
{
    if (playing == m_isPlaying)
        return;
    m_isPlaying = playing;
    emit isPlayingChanged();
}

void PlaybackController::handActiveList() { m_handler.setPlaylist(activePlaylist(), m_source); }

void PlaybackController::storeSource()
{
    m_prefs.setString(SettingsKeys::playbackSource, playbackSourceName(m_source));
}

void PlaybackController::placeAt(int index, std::optional<double> startSeconds)
{
    handActiveList();
    setCurrentIndex(index);
    setPlacedStart(startSeconds);
}

void PlaybackController::rememberIndex(PlaybackSource source, int index)
{
    if (source == PlaybackSource::bible)
        m_lastBibleIndex = index;
    else
        m_lastWorshipIndex = index;
}

// --- picks ---

QCoro::Task<> PlaybackController::switchSourceTo(PlaybackSource source, int index)
{
    rememberIndex(m_source, placeInList());
    m_source = source;
    // The item picked is the one named from the switch on. The index left
    // from the other list would name another item of this one (in the
    // window and the desktop's media controls) while the speed is set.
    m_offList.reset();
    m_currentIndex = index;
    setPlacedStart(std::nullopt);
    emit sourceChanged();
    emit speedChanged();
    emit currentChanged();
    storeSource();
    handActiveList();
    co_await m_handler.setSpeed(currentSpeed());
}

void PlaybackController::select(int index, Source::Value source)
{
    startWatched(selectChapter(index, Source::from(source)), QStringLiteral("[Handler] select"));
}

QCoro::Task<> PlaybackController::selectChapter(int index, PlaybackSource source)
{
    co_await selectChapterNewest(index, source);
}

QCoro::Task<bool> PlaybackController::selectChapterNewest(int index, PlaybackSource source, double startSeconds)
{
    QPointer<PlaybackController> self(this);
    const quint64 pick = ++m_pickSerial;
    if (source == PlaybackSource::bible)
        m_altBibleCount = 0;
    else
        m_altWorshipCount = 0;
    if (source != m_source) {
        co_await switchSourceTo(source, index);
        if (!self || pick != m_pickSerial)
            co_return false;
    }
    // The index refers to the list as the window has it now.
    placeAt(index);
    const bool stillNewest = co_await loadNewest(index, startSeconds);
    if (!self || !stillNewest)
        co_return false;
    const int load = m_handler.generation();
    // A pause pressed while the item was on its way leaves it paused.
    bool started = false;
    if (!m_handler.pausedOnItsWay(load))
        started = co_await playOrSay();
    if (!self)
        co_return false;
    if (started)
        setIsPlaying(true);
    m_view.setTabIndex(0);
    m_view.setSearchActive(false);
    const bool stillOurs = pick == m_pickSerial && m_handler.generation() == load;
    const bool opened = started || (m_handler.pausedOnItsWay(load) && !m_handler.newestLoadFailed());
    co_return opened &&stillOurs;
}

void PlaybackController::selectBibleChapter(const BibleChapter &chapter)
{
    const int index = int(m_lists.bible().indexOf(chapter));
    if (index >= 0)
        startWatched(selectChapter(index, PlaybackSource::bible), QStringLiteral("[Handler] selectBibleChapter"));
}

void PlaybackController::switchSourceAndPlay(int index, PlaybackSource source)
{
    const ChapterList &list = m_lists.forSource(source);
    if (list.isEmpty())
        return;
    const int i = std::clamp(index, 0, int(list.size()) - 1);
    if (m_source != source) {
        m_source = source;
        emit sourceChanged();
        emit speedChanged();
    }
    storeSource();
    startWatched(m_handler.setSpeed(currentSpeed()), QStringLiteral("[Handler] setSpeed"));
    startWatched(loadThenPlay(i, 0), QStringLiteral("[Handler] switchSourceAndPlay"));
}

QCoro::Task<> PlaybackController::loadThenPlay(int index, double seekSeconds)
{
    QPointer<PlaybackController> self(this);
    placeAt(index);
    const bool stillNewest = co_await loadNewest(index, seekSeconds);
    if (!self || !stillNewest || m_handler.pausedOnItsWay(m_handler.generation()))
        co_return;
    co_await playOrSay();
}

QCoro::Task<bool> PlaybackController::loadNewest(int index, double seekSeconds)
{
    QPointer<PlaybackController> self(this);
    // The handler counts the load as soon as it starts, and may fail it
    // before it returns.
    m_askedLoad = m_handler.generation() + 1;
    auto loading = m_handler.loadChapter(index, seekSeconds);
    const int load = m_handler.generation();
    // Every caller plays the item once it is open.
    m_handler.playWhenOpen(load);
    co_await std::move(loading);
    // A newer pick plays (or says why not) for itself; playing now would
    // start its item before it is open.
    const bool newest = self && m_handler.generation() == load;
    co_return newest;
}

void PlaybackController::playFavorite(const BibleChapter &chapter, double seconds)
{
    if (!chapter.id().isEmpty())
        startWatched(playFavoriteTask(chapter, seconds), QStringLiteral("[Handler] playFavorite"));
}

QCoro::Task<> PlaybackController::playFavoriteTask(BibleChapter chapter, double seconds)
{
    QPointer<PlaybackController> self(this);
    const quint64 pick = ++m_pickSerial;
    std::optional<PlaybackSource> source;
    if (m_lists.bible().contains(chapter))
        source = PlaybackSource::bible;
    else if (m_lists.allWorship().contains(chapter))
        source = PlaybackSource::worship;
    if (!source)
        co_return;
    if (*source != m_source) {
        co_await switchSourceTo(*source, int(m_lists.forSource(*source).indexOf(chapter)));
        if (!self || pick != m_pickSerial)
            co_return;
    }
    // Found in the list as it is after the wait.
    const int index = int(activePlaylist().indexOf(chapter));
    if (index < 0)
        co_return;
    // Shown as playing before the load starts: a load that fails at once
    // sets it back, and must not be overridden after.
    setIsPlaying(true);
    m_view.setTabIndex(0);
    startWatched(loadThenPlay(index, seconds), QStringLiteral("[Handler] playFavorite"));
}

void PlaybackController::playFromHistory(const BibleChapter &chapter, double seconds)
{
    if (!chapter.displayName().isEmpty())
        startWatched(playFromHistoryTask(chapter, seconds), QStringLiteral("[Handler] playFromHistory"));
}

QCoro::Task<> PlaybackController::playFromHistoryTask(BibleChapter chapter, double seconds)
{
    QPointer<PlaybackController> self(this);
    PlaybackSource source = m_source;
    if (!chapter.folderName().isEmpty())
        source = indexOfDisplayName(m_lists.bible(), chapter.displayName()) >= 0 ? PlaybackSource::bible
                                                                                 : PlaybackSource::worship;
    const int index = indexOfItem(m_lists.forSource(source), chapter.displayName(), chapter.folderName());
    if (index < 0)
        co_return;
    // Opened at its saved second, which the window shows while the item
    // waits for its link; a seek pressed meanwhile moves it from there, and
    // a pause leaves it paused there.
    co_await selectChapterNewest(index, source, std::trunc(seconds));
}

bool PlaybackController::onBeforeCompletion()
{
    if (m_sleep.countItemEnd()) {
        startWatched(m_handler.pause(), QStringLiteral("[Handler] pause"));
        setIsPlaying(false);
        return true;
    }
    if (!m_altEnabled)
        return false;
    if (m_source == PlaybackSource::bible) {
        if (++m_altBibleCount >= m_altBibleTarget) {
            m_altBibleCount = 0;
            m_lastBibleIndex = placeInList();
            const ChapterList &worship = m_lists.allWorship();
            if (!worship.isEmpty()) {
                switchSourceAndPlay(int((m_lastWorshipIndex + 1) % worship.size()), PlaybackSource::worship);
                return true;
            }
        }
    } else {
        if (++m_altWorshipCount >= m_altWorshipTarget) {
            m_altWorshipCount = 0;
            m_lastWorshipIndex = placeInList();
            if (!m_lists.bible().isEmpty()) {
                switchSourceAndPlay(m_lastBibleIndex + 1, PlaybackSource::bible);
                return true;
            }
        }
    }
    return false;
}

void PlaybackController::toggleShuffle()
{
    const ChapterList &list = activePlaylist();
    if (list.isEmpty())
        return;
    const int i = int(QDateTime::currentMSecsSinceEpoch() % list.size());
    startWatched(selectChapter(i, m_source), QStringLiteral("[Handler] shuffle"));
    Notice n;
    n.text = m_source == PlaybackSource::worship ? QStringLiteral("Избрана е случайна песен")
                                                 : QStringLiteral("Избрана е случайна глава");
    n.durationMs = 2000;
    m_notices.post(n);
}

void PlaybackController::toggleRepeat()
{
    m_loopMode = nextLoopMode(m_loopMode);
    m_handler.setLoopMode(m_loopMode);
    emit loopModeChanged();
}

void PlaybackController::toggleAlternate() { setAltEnabled(!m_altEnabled); }

void PlaybackController::setSpeedFor(Source::Value sourceValue, double rate)
{
    if (!(rate > 0))
        return;
    const PlaybackSource source = Source::from(sourceValue);
    // The dialog speaks for the source that played when it opened; the
    // handler takes the rate only while that source is the one playing.
    if (source == m_source)
        startWatched(m_handler.setSpeed(rate), QStringLiteral("[Handler] setSpeed"));
    if (source == PlaybackSource::bible) {
        m_speedBible = rate;
        m_prefs.setDouble(SettingsKeys::speedBible, rate);
    } else {
        m_speedWorship = rate;
        m_prefs.setDouble(SettingsKeys::speedWorship, rate);
    }
    emit speedChanged();
}

void PlaybackController::saveFavorite()
{
    const std::optional<BibleChapter> chapter = currentChapter();
    if (!chapter)
        return;
    // While a pick still waits for its link or its open, the engine's
    // position is the item before's: the new item is kept at the second
    // its load is to start at.
    const double position = m_handler.reportsItem(chapter->id()) ? m_positionSec : m_handler.newestLoadStartSeconds();
    try {
        FavoriteEntry entry;
        entry.displayName = chapter->displayName();
        entry.folderName = chapter->folderName();
        entry.positionSeconds = position;
        m_db.addFavorite(entry);
    } catch (const std::exception &e) {
        logLine(QStringLiteral("[_saveFavorite] ") + QString::fromUtf8(e.what()));
    }
    m_view.flashFavorite();
    Notice n;
    n.kind = NoticeKind::Success;
    n.text = favoriteNoticeText(position);
    n.durationMs = 2000;
    m_notices.post(n);
}

// --- transport ---

void PlaybackController::playPause()
{
    // Between two items, or while a pick waits for its link, nothing sounds
    // yet playback goes on: the key pauses it.
    if (playbackGoesOn())
        pause();
    else
        play();
}

void PlaybackController::play()
{
    // A play the user asks for again is answered again.
    m_failureToldFor = -1;
    // The item could not be had when it was loaded (no answer from the
    // server, a file not there yet): the play tries it again, as the user
    // expects once the cause is gone, instead of refusing for good.
    if (m_handler.newestLoadFailed() && !m_offList) {
        startWatched(retryThenPlay(), QStringLiteral("[Handler] play"));
        return;
    }
    // The restore placed its item and waits for its link before loading it:
    // the play is for that item, from its second, not for the item the
    // engine still holds.
    if (m_placedStart && namedItemNotLoading()) {
        startWatched(loadThenPlay(m_currentIndex, *m_placedStart), QStringLiteral("[Handler] play"));
        return;
    }
    // The restore placed the item the engine holds: it plays from the
    // second the restore shows, without being opened again.
    if (m_placedStart) {
        const double start = *m_placedStart;
        setPlacedStart(std::nullopt);
        startWatched(m_handler.seek(qint64(std::trunc(start * 1000.0))), QStringLiteral("[Handler] seek"));
    }
    m_askedLoad = m_handler.generation();
    startWatched(playOrSay(), QStringLiteral("[Handler] play"));
}

QCoro::Task<> PlaybackController::retryThenPlay()
{
    QPointer<PlaybackController> self(this);
    m_askedLoad = m_handler.generation() + 1;
    auto loading = m_handler.retryFailedLoad();
    const int load = m_handler.generation();
    m_handler.playWhenOpen(load);
    co_await std::move(loading);
    // A newer pick plays (or says why not) for itself; a pause pressed
    // meanwhile leaves the item paused.
    if (!self || m_handler.generation() != load || m_handler.pausedOnItsWay(load))
        co_return;
    co_await playOrSay();
}

void PlaybackController::pause() { startWatched(m_handler.pause(), QStringLiteral("[Handler] pause")); }

void PlaybackController::seekTo(qint64 positionMs)
{
    // The item placed by the restore starts there instead (the engine may
    // hold it, at another place); another item than the one the engine
    // holds has no place to move.
    if (m_placedStart) {
        setPlacedStart(double(qMax<qint64>(0, positionMs)) / 1000.0);
        return;
    }
    if (namedItemNotLoading())
        return;
    startWatched(m_handler.seek(positionMs), QStringLiteral("[Handler] seek"));
}

void PlaybackController::seekRelative(int seconds)
{
    if (m_placedStart) {
        setPlacedStart(qMax(0.0, *m_placedStart + seconds));
        return;
    }
    if (namedItemNotLoading())
        return;
    startWatched(m_handler.seekRelative(seconds), QStringLiteral("[Handler] seek"));
}

void PlaybackController::skipNext()
{
    if (namedItemNotLoading() && !m_offList) {
        skipFromPlaced(m_currentIndex + 1);
        return;
    }
    // The item a skip loads is one the user asked to hear, paused or not:
    // if it cannot be had, the user is told.
    m_askedLoad = m_handler.generation() + 1;
    startWatched(m_handler.skipToNext(), QStringLiteral("[Handler] skipToNext"));
}

void PlaybackController::skipPrevious()
{
    if (namedItemNotLoading() && !m_offList) {
        skipFromPlaced(m_currentIndex - 1);
        return;
    }
    m_askedLoad = m_handler.generation() + 1;
    startWatched(m_handler.skipToPrevious(), QStringLiteral("[Handler] skipToPrevious"));
}

void PlaybackController::skipFromPlaced(int index)
{
    // The handler's place is the item it holds, not the one named (the
    // restore placed it and waits for its link): the item beside the named
    // one is loaded and played as a pick would be; nothing past either end.
    if (index < 0 || index >= activePlaylist().size())
        return;
    startWatched(loadThenPlay(index, 0), QStringLiteral("[Handler] skip"));
}

QString PlaybackController::favoriteNoticeText(double positionSeconds)
{
    return QStringLiteral("Добавено в Любими на ") + PlayerFormat::minutesSeconds(positionSeconds);
}

QString PlaybackController::onlineNoticeText()
{
    return QStringLiteral("Слушате онлайн. Препоръчваме да свалите файловете за офлайн слушане.");
}

} // namespace lumora
