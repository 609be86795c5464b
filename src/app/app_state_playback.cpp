// What the one handler plays: picks, source switches, the alternating mode,
// the sleep timers, speeds, favourites and the history.
#include "lumora_app_state.h"

#include "audio/audio_handler.h"
#include "database/player_db.h"
#include "platform/log.h"
#include "platform/time_scale.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

#include <QDateTime>
#include <QPointer>
#include <cmath>

namespace lumora {

namespace {
// Gives nullopt for a variant of another type and for a chapter without an id; the callers then do
// nothing.
std::optional<BibleChapter> chapterFromQml(const QVariant &value)
{
    if (!value.canConvert<BibleChapter>())
        return std::nullopt;
    const BibleChapter c = value.value<BibleChapter>();
    if (c.id().isEmpty())
        return std::nullopt;
    return c;
}
} // namespace

void LumoraAppState::storeSource() { m_prefs->setString(SettingsKeys::playbackSource, playbackSourceName(m_source)); }

// Leaves m_currentIndex as it was, so the caller must set an index of the new source afterwards.
// The handler gets the new list before its speed.
QCoro::Task<> LumoraAppState::switchSourceTo(PlaybackSource source)
{
    // Must come before m_source changes, or the index would be filed under the source being
    // entered. Leaving the Bible at index 12 sets m_lastBibleIndex to 12, and alternation later
    // goes on from 13.
    if (m_source == PlaybackSource::bible)
        m_lastBibleIndex = m_currentIndex;
    else
        m_lastWorshipIndex = m_currentIndex;
    m_source = source;
    emit sourceChanged();
    emit speedChanged();
    emit currentChanged();
    storeSource();
    handActiveListToHandler();
    co_await m_handler.setSpeed(currentSpeed());
}

// Hands the list to the handler, then sets the index, loads and plays. The state can be destroyed
// during a wait, so self is tested after each one before a member is touched.
QCoro::Task<> LumoraAppState::selectChapter(int index, PlaybackSource source)
{
    QPointer<LumoraAppState> self(this);
    // A pick restarts the alternation count of its own source, so a full round of that source
    // comes before the next switch.
    if (source == PlaybackSource::bible)
        m_altBibleCount = 0;
    else
        m_altWorshipCount = 0;
    if (source != m_source) {
        co_await switchSourceTo(source);
        if (!self)
            co_return;
    } else {
        // The index refers to the list as the window has it now; a list of
        // the same source may have changed without the handler being told.
        handActiveListToHandler();
    }
    // Set only after the switch, since switchSourceTo files the old m_currentIndex under the
    // source it leaves.
    setCurrentIndex(index);
    co_await m_handler.loadChapter(index);
    if (!self)
        co_return;
    try {
        co_await m_handler.play();
    } catch (const std::exception &e) {
        logLine(QStringLiteral("[Handler] play ERROR: ") + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    setIsPlaying(true);
    setTabIndex(0);
    setSearchActive(false);
}

void LumoraAppState::select(int index, const QString &source)
{
    if (auto s = playbackSourceFromName(source))
        selectChapter(index, *s);
}

// Does not wait, so onBeforeCompletion can return its answer at once. The index of the source
// being left is not stored here; onBeforeCompletion does that first.
void LumoraAppState::switchSourceAndPlay(int index, PlaybackSource source)
{
    const ChapterList &list = source == PlaybackSource::bible ? m_bibleList : allWorship();
    if (list.isEmpty())
        return;
    // Relies on the empty test above, as std::clamp is undefined when the upper bound, here -1,
    // lies below the lower. With 50 items an index of 50 becomes 49.
    const int i = std::clamp(index, 0, int(list.size()) - 1);
    if (m_source != source) {
        m_source = source;
        emit sourceChanged();
        emit speedChanged();
    }
    setCurrentIndex(i);
    storeSource();
    m_handler.setPlaylist(list, source);
    m_handler.setSpeed(currentSpeed());
    loadThenPlay(i, 0);
}

QCoro::Task<> LumoraAppState::loadThenPlay(int index, double seekSeconds)
{
    QPointer<LumoraAppState> self(this);
    co_await m_handler.loadChapter(index, seekSeconds);
    if (!self)
        co_return;
    try {
        co_await m_handler.play();
    } catch (...) {
    }
}

// Decides what follows a finished item: true after it has paused or started something itself,
// false otherwise. The sleep count comes before alternation, so its last chapter pauses instead of
// switching. With two chapters left, the first completion leaves 1 and goes on, the second reaches
// 0 and pauses.
bool LumoraAppState::onBeforeCompletion()
{
    if (m_sleepChaptersLeft > 0) {
        --m_sleepChaptersLeft;
        emit sleepChanged();
        if (m_sleepChaptersLeft == 0) {
            m_handler.pause();
            setIsPlaying(false);
            return true;
        }
    }
    if (!m_altEnabled)
        return false;
    if (m_source == PlaybackSource::bible) {
        // With a target of 3 the counts 1 and 2 go on and the third completion switches. The count
        // starts again even if there are no songs to switch to.
        if (++m_altBibleCount >= m_altBibleTarget) {
            m_altBibleCount = 0;
            m_lastBibleIndex = m_currentIndex;
            const ChapterList &worship = allWorship();
            if (!worship.isEmpty()) {
                // Wraps round: after index 9 of 10 songs comes (9 + 1) % 10 = 0. The test for an
                // empty list also keeps the modulo from dividing by zero.
                switchSourceAndPlay(int((m_lastWorshipIndex + 1) % worship.size()), PlaybackSource::worship);
                return true;
            }
        }
    } else {
        if (++m_altWorshipCount >= m_altWorshipTarget) {
            m_altWorshipCount = 0;
            m_lastWorshipIndex = m_currentIndex;
            if (!m_bibleList.isEmpty()) {
                // Does not wrap: past the end, switchSourceAndPlay clamps the index to the last
                // chapter.
                switchSourceAndPlay(m_lastBibleIndex + 1, PlaybackSource::bible);
                return true;
            }
        }
    }
    return false;
}

void LumoraAppState::toggleShuffle()
{
    const ChapterList list = activePlaylist();
    if (list.isEmpty())
        return;
    // A single pick and no lasting mode: the clock's milliseconds modulo the list size, so 1234567
    // with 100 items would give 67. It may land on the current item.
    const int i = int(QDateTime::currentMSecsSinceEpoch() % list.size());
    selectChapter(i, m_source);
    emit notice(QStringLiteral("Избрана е случайна глава"), QStringLiteral("#1A1F2E"), 2000, QString(), QString(),
                false, false, QString());
}

void LumoraAppState::toggleRepeat()
{
    m_loopMode = nextLoopMode(m_loopMode);
    m_handler.setLoopMode(m_loopMode);
    emit loopModeChanged();
}

void LumoraAppState::stopSleepTicker()
{
    if (!m_sleepTicker)
        return;
    m_sleepTicker->stop();
    // This can run inside the ticker's own timeout, through sleepTick, where deleting the sender
    // directly would destroy it while its signal is still being delivered.
    m_sleepTicker->deleteLater();
    m_sleepTicker = nullptr;
}

// Counts down only the minutes on show. The handler has a timer of its own, set in setSleepTimer,
// and its firing arrives through onSleepTimerFired.
void LumoraAppState::sleepTick()
{
    if (m_sleepMinutesLeft > 0) {
        --m_sleepMinutesLeft;
        emit sleepChanged();
    }
    if (m_sleepMinutesLeft == 0)
        stopSleepTicker();
}

// Minutes and chapters exclude each other, so setting one clears the other. Zero or a negative
// number leaves both counts at 0.
void LumoraAppState::setSleepTimer(int minutes)
{
    stopSleepTicker();
    m_handler.setSleepTimer(minutes);
    m_sleepMinutesLeft = std::max(0, minutes);
    m_sleepChaptersLeft = 0;
    emit sleepChanged();
    if (minutes > 0) {
        m_sleepTicker = new QTimer(this);
        // The default coarse timer may be off by up to 5% of its interval, 3 seconds in 60, which
        // could add up over a long countdown.
        m_sleepTicker->setTimerType(Qt::PreciseTimer);
        connect(m_sleepTicker, &QTimer::timeout, this, &LumoraAppState::sleepTick);
        m_sleepTicker->start(TimeScale::scaled(60 * 1000));
    }
}

void LumoraAppState::setChaptersTimer(int chapters)
{
    stopSleepTicker();
    m_handler.cancelSleepTimer();
    m_sleepChaptersLeft = std::max(0, chapters);
    m_sleepMinutesLeft = 0;
    emit sleepChanged();
}

void LumoraAppState::cancelSleepTimers()
{
    // Setting no minutes ends the chapter count as well.
    setSleepTimer(0);
}

void LumoraAppState::saveFavorite()
{
    const std::optional<BibleChapter> chapter = currentChapter();
    if (!chapter)
        return;
    try {
        FavoriteEntry entry;
        entry.displayName = chapter->displayName();
        entry.folderName = chapter->folderName();
        entry.positionSeconds = m_positionSec;
        PlayerDb::instance().addFavorite(entry);
    } catch (const std::exception &e) {
        logLine(QStringLiteral("[_saveFavorite] ") + QString::fromUtf8(e.what()));
    }
    m_favoriteFlash = true;
    emit favoriteFlashChanged();
    QPointer<LumoraAppState> self(this);
    QTimer::singleShot(1200, this, [self] {
        if (!self)
            return;
        self->m_favoriteFlash = false;
        emit self->favoriteFlashChanged();
    });
    emit notice(favoriteNoticeText(m_positionSec), QStringLiteral("#1A2F2A"), 2000, QString(), QString(), false, false,
                QString());
}

void LumoraAppState::setSpeedFor(const QString &source, double rate)
{
    const std::optional<PlaybackSource> s = playbackSourceFromName(source);
    // Written as a negation so that NaN is refused along with zero and negative rates; a test for
    // rate <= 0 would let NaN through.
    if (!s || !(rate > 0))
        return;
    // The dialog speaks for the source that played when it opened; the
    // handler takes the rate only while that source is the one playing.
    if (*s == m_source)
        m_handler.setSpeed(rate);
    if (*s == PlaybackSource::bible) {
        m_speedBible = rate;
        m_prefs->setDouble(SettingsKeys::speedBible, rate);
    } else {
        m_speedWorship = rate;
        m_prefs->setDouble(SettingsKeys::speedWorship, rate);
    }
    emit speedChanged();
}

void LumoraAppState::toggleAlternate() { setAltEnabled(!m_altEnabled); }

void LumoraAppState::playFavorite(const QVariant &chapter, double seconds)
{
    if (auto c = chapterFromQml(chapter))
        playFavoriteTask(*c, seconds);
}

QCoro::Task<> LumoraAppState::playFavoriteTask(BibleChapter chapter, double seconds)
{
    QPointer<LumoraAppState> self(this);
    std::optional<PlaybackSource> source;
    if (m_bibleList.contains(chapter))
        source = PlaybackSource::bible;
    else if (allWorship().contains(chapter))
        source = PlaybackSource::worship;
    if (!source)
        co_return;
    if (*source != m_source) {
        co_await switchSourceTo(*source);
        if (!self)
            co_return;
    }
    // Looked up only now, because the switch waits and the list may have changed meanwhile.
    const int index = int(activePlaylist().indexOf(chapter));
    if (index < 0)
        co_return;
    loadThenPlay(index, seconds);
    setCurrentIndex(index);
    setIsPlaying(true);
    setTabIndex(0);
}

void LumoraAppState::playFromHistory(const QVariant &chapter, double seconds)
{
    if (auto c = chapterFromQml(chapter))
        playFromHistoryTask(*c, seconds);
}

// Finds the item by display name, since a history entry is saved with a name and folder but no id.
// With a folder name the Bible list is tried before the songs; without one only the list of the
// current source is searched. The first match counts.
QCoro::Task<> LumoraAppState::playFromHistoryTask(BibleChapter chapter, double seconds)
{
    QPointer<LumoraAppState> self(this);
    ChapterList list;
    bool bible = false;
    auto holdsName = [&chapter](const ChapterList &l) {
        return std::any_of(l.begin(), l.end(),
                           [&chapter](const BibleChapter &c) { return c.displayName() == chapter.displayName(); });
    };
    if (!chapter.folderName().isEmpty()) {
        bible = holdsName(m_bibleList);
        list = bible ? m_bibleList : allWorship();
    } else {
        bible = m_source == PlaybackSource::bible;
        list = activePlaylist();
    }
    int index = -1;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).displayName() == chapter.displayName()) {
            index = i;
            break;
        }
    }
    if (index < 0)
        co_return;
    co_await selectChapter(index, bible ? PlaybackSource::bible : PlaybackSource::worship);
    if (!self)
        co_return;
    // The seek must follow the load that selectChapter awaits. Fractions are dropped: 83.7 seconds
    // become 83, then 83000 ms.
    co_await m_handler.seek(qint64(std::trunc(seconds)) * 1000);
}

void LumoraAppState::openFromTextOverlay(const QVariant &chapter)
{
    const std::optional<BibleChapter> c = chapterFromQml(chapter);
    if (!c)
        return;
    const int index = int(m_bibleList.indexOf(*c));
    if (index >= 0)
        selectChapter(index, PlaybackSource::bible);
}

void LumoraAppState::replaceList(const ChapterList &list, PlaybackSource source)
{
    if (source == PlaybackSource::bible)
        setBibleList(list);
    else
        setOnlineWorship(list);
}

void LumoraAppState::playPause()
{
    if (m_handler.isPlaying())
        m_handler.pause();
    else
        m_handler.play();
}

void LumoraAppState::seekTo(qint64 positionMs) { m_handler.seek(positionMs); }

void LumoraAppState::seekRelative(int seconds) { m_handler.seekRelative(seconds); }

void LumoraAppState::skipNext() { m_handler.skipToNext(); }

void LumoraAppState::skipPrevious() { m_handler.skipToPrevious(); }

} // namespace lumora
