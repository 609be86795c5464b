#include "session_keeper.h"

#include "audio/audio_handler.h"
#include "background_music.h"
#include "database/player_db.h"
#include "library_lists.h"
#include "platform/log.h"
#include "platform/task_watch.h"
#include "platform/time_scale.h"
#include "playback_controller.h"
#include "scripture/fallback_library.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "window_state.h"

#include <QPointer>
#include <QScopeGuard>
#include <algorithm>

namespace lumora {

SessionKeeper::SessionKeeper(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m_handler(parts.handler)
    , m_prefs(parts.prefs)
    , m_db(parts.db)
    , m_lists(parts.lists)
    , m_playback(parts.playback)
    , m_music(parts.music)
    , m_view(parts.view)
{
    connect(&m_lists, &LibraryLists::refreshed, this, &SessionKeeper::afterRefresh);
    connect(&m_playback, &PlaybackController::positionChanged, this, &SessionKeeper::saveProgress);
    connect(&m_handler, &BibleAudioHandler::sessionStateChanged, this, [this](bool playing) {
        if (playing)
            m_heardLoad = m_handler.generation();
    });
    // The reports stop with the playing: the last seconds heard would be
    // lost until the next item plays.
    connect(&m_playback, &PlaybackController::isPlayingChanged, this, [this] {
        if (!m_playback.isPlaying())
            saveStoppingPlace();
    });
}

QCoro::Task<> SessionKeeper::start()
{
    QPointer<SessionKeeper> self(this);
    co_await m_music.init();
    if (!self)
        co_return;
    m_view.readSettings();
    m_lists.readSettings();
    m_playback.readSettings();
    co_await m_handler.setSpeed(m_playback.currentSpeed());
    if (!self)
        co_return;

    // The user's own folders come first: a saved song of the local folder
    // can only be found again once the folder has been scanned.
    m_lists.loadLocalWorship();
    m_music.loadLocal();

    if (m_lists.showCached()) {
        startWatched(restorePosition(), QStringLiteral("[_restorePosition]"));
    } else {
        const ChapterList fallback = co_await buildFallbackBibleLibrary();
        if (!self)
            co_return;
        if (!fallback.isEmpty())
            m_lists.setBible(fallback);
    }
    m_started = true;
    emit startFinished();
    startWatched(m_lists.refreshFromPCloud(), QStringLiteral("[_loadFromPCloud]"));
}

void SessionKeeper::afterRefresh(int kinds)
{
    // Only a refresh of the whole library restores: a list replaced after a
    // download leaves the player where the user has it.
    if (kinds != LibraryLists::kAllKinds)
        return;
    // While something plays, the handler already holds the new lists; so it
    // does between two items, when the next one is still opening to play.
    if (m_playback.isPlaying() || m_handler.isStartingPlayback())
        return;
    // Nor does it move the user off an item chosen since the last restore
    // and now paused: the place saved may be older than that choice (it is
    // saved every few seconds, and not at all early in a run that had none).
    if (holdsTheUsersItem())
        return;
    startWatched(restorePosition(), QStringLiteral("[_restorePosition]"));
}

bool SessionKeeper::holdsTheUsersItem() const
{
    if (m_handler.generation() <= m_restoredLoad || m_handler.newestLoadFailed())
        return false;
    const QString id = m_handler.currentItemId();
    if (id.isEmpty())
        return false;
    const ChapterList &list = m_lists.forSource(m_playback.source());
    if (std::any_of(list.cbegin(), list.cend(), [&id](const BibleChapter &c) { return c.id() == id; }))
        return true;
    // Gone from the new listing while paused: the engine still holds it and
    // the window still names it, as it does while it plays.
    const std::optional<BibleChapter> named = m_playback.currentChapter();
    return named && named->id() == id && m_playback.currentIndex() < 0;
}

QCoro::Task<> SessionKeeper::restorePosition()
{
    QPointer<SessionKeeper> self(this);
    const int restore = ++m_restores;
    ++m_restoring;
    const auto done = qScopeGuard([self] {
        if (self)
            --self->m_restoring;
    });
    const int loadsAtStart = m_handler.generation();
    const PlaybackSource source = m_playback.source();
    // A play pressed meanwhile is the user's: the item the engine holds
    // plays, and opening another would stop it.
    const auto overtaken = [&] {
        return !self || restore != m_restores || m_handler.generation() != loadsAtStart || m_playback.source() != source
               || m_playback.isPlaying();
    };

    const bool bible = source == PlaybackSource::bible;
    const QString name = m_prefs.stringValue(bible ? SettingsKeys::lastChapterNameBible
                                                   : SettingsKeys::lastChapterNameWorship);
    double pos = m_prefs.doubleValue(bible ? SettingsKeys::lastPositionBible : SettingsKeys::lastPositionWorship);
    const ChapterList list = m_lists.forSource(source);

    // A settings file from before the folder was kept has none: the first
    // song of the title, as then.
    const QString folder = bible ? QString() : m_prefs.stringValue(SettingsKeys::lastChapterFolderWorship);
    int idx = name.isEmpty() ? -1 : indexOfItem(list, name, folder);
    if (idx < 0) {
        QList<HistoryEntry> history;
        try {
            history = m_db.getHistory();
        } catch (const std::exception &e) {
            logLine(QStringLiteral("[_restorePosition] ") + QString::fromUtf8(e.what()));
        }
        if (!history.isEmpty()) {
            const int found = indexOfItem(list, history.first().displayName, history.first().folderName);
            if (found >= 0) {
                idx = found;
                pos = history.first().positionSeconds;
            }
        }
    }

    // Without a saved item the first one is made current, from its start,
    // and nothing is saved until it has played for a while.
    const bool found = idx >= 0;
    if (!found) {
        if (list.isEmpty())
            co_return;
        idx = 0;
        pos = 0;
    }
    const BibleChapter chosen = list.at(idx);
    m_progressArmed = found;
    m_handler.setPlaylist(list, source);
    co_await m_handler.setSpeed(m_playback.currentSpeed());
    if (overtaken())
        co_return;

    // The lists may have changed during the wait: the chosen item is found
    // again in the list as it is now, and the handler is given that list.
    const auto place = [&] {
        idx = int(m_lists.forSource(source).indexOf(chosen));
        if (idx >= 0)
            m_playback.placeAt(idx, pos);
        return idx >= 0;
    };
    if (!place())
        co_return;
    if (found)
        m_playback.rememberIndex(source, idx);
    co_await m_handler.prefetchUrl(idx);
    if (overtaken())
        co_return;
    // The user may have moved the place while the link was awaited.
    pos = m_playback.placedStartSeconds().value_or(pos);
    if (!place())
        co_return;
    m_restoredLoad = m_handler.generation() + 1;
    startWatched(m_handler.loadChapter(idx, pos), QStringLiteral("[Handler] loadChapter"));
}

void SessionKeeper::saveProgress() { save(false); }

void SessionKeeper::saveStoppingPlace() { save(true); }

void SessionKeeper::save(bool whateverTheTime)
{
    const std::optional<BibleChapter> chapter = m_playback.currentChapter();
    if (!chapter)
        return;
    // Only the place of the item the engine has open is saved: reports that
    // still come from the item before (while a pick or a restore loads,
    // waiting for its link, its copy or its open) would store one item's
    // position under another's name.
    if (!m_handler.reportsItem(chapter->id()))
        return;
    // Nor is an item saved that has not been heard since it was opened: the
    // chapter restored at start waits paused at its saved second, and
    // saving it would only date its history row to a day it was not heard.
    if (m_heardLoad != m_handler.generation())
        return;
    const double position = m_playback.positionSec();
    if (!m_progressArmed && position < 30)
        return;
    m_progressArmed = true;
    const QDateTime now = QDateTime::currentDateTime();
    if (!whateverTheTime && m_lastSaveTime && m_lastSaveTime->msecsTo(now) < TimeScale::scaled(5000))
        return;
    m_lastSaveTime = now;

    const PlaybackSource source = m_playback.source();
    {
        SettingsStore::Batch batch(m_prefs);
        if (source == PlaybackSource::bible) {
            m_prefs.setInt(SettingsKeys::lastTrackIndexBible, m_playback.currentIndex());
            m_prefs.setDouble(SettingsKeys::lastPositionBible, position);
            m_prefs.setString(SettingsKeys::lastChapterNameBible, chapter->displayName());
            m_prefs.setString(SettingsKeys::lastChapterSerialBible, chapter->serialNumber());
            m_prefs.setString(SettingsKeys::lastChapterBookBible, chapter->bookNameFormatted());
            m_prefs.setString(SettingsKeys::lastChapterChapnumBible, chapter->chapterNumberFormatted());
            m_prefs.setInt(SettingsKeys::lastChapterPcloudIdBible, chapter->pCloudFileId());
        } else {
            m_prefs.setInt(SettingsKeys::lastTrackIndexWorship, m_playback.currentIndex());
            m_prefs.setDouble(SettingsKeys::lastPositionWorship, position);
            m_prefs.setString(SettingsKeys::lastChapterNameWorship, chapter->displayName());
            m_prefs.setString(SettingsKeys::lastChapterFolderWorship, chapter->folderName());
        }
        m_prefs.setString(SettingsKeys::playbackSource, playbackSourceName(source));
    }
    try {
        HistoryEntry entry;
        entry.displayName = chapter->displayName();
        entry.folderName = chapter->folderName();
        entry.positionSeconds = position;
        entry.timestamp = now.toMSecsSinceEpoch();
        m_db.addHistory(entry);
    } catch (const std::exception &e) {
        logLine(QStringLiteral("[_saveProgress] ") + QString::fromUtf8(e.what()));
    }
}

} // namespace lumora
