#pragma once

#include "audio/open_rule.h"
#include "audio/playback_engine.h"
#include "audio/stream_source.h"
#include "models/bible_chapter.h"
#include "models/enums.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace lumora {

// The item the handler has loaded last, as the screens show it.
struct CurrentItem
{
    QString id;
    QString title;
    // The item itself and the kind of list it was loaded from: it may leave
    // that list while it plays.
    BibleChapter chapter;
    PlaybackSource source = PlaybackSource::bible;
};

// The one playback controller of the main player: holds the list being
// played and the current index, loads items into its engine from wherever
// they live, and decides what follows when an item ends. Loading never
// starts playback; callers play when the load has completed.
class BibleAudioHandler : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool playing READ isPlaying NOTIFY sessionStateChanged)
    Q_PROPERTY(QString currentItemId READ currentItemId NOTIFY currentItemChanged)
    Q_PROPERTY(QString currentItemTitle READ currentItemTitle NOTIFY currentItemChanged)

public:
    explicit BibleAudioHandler(QObject *parent = nullptr);
    BibleAudioHandler(std::unique_ptr<PlaybackEngine> engine, QObject *parent = nullptr);
    ~BibleAudioHandler() override;

    PlaybackEngine *engine() const { return m_engine.get(); }

    // --- the list and loading ---
    // The item loaded keeps being the current one in the new list (its index
    // follows it, reported through onIndexChanged) when the list holds it.
    // When it has left a list of its own kind, the index is -1 and the
    // handler remembers where it stood: the next item is the first one that
    // followed it and is still there, the previous the one before that.
    void setPlaylist(ChapterList playlist, PlaybackSource source);
    const ChapterList &playlist() const { return m_playlist; }
    PlaybackSource source() const { return m_source; }
    int currentIndex() const { return m_currentIndex; }
    // Where the item after the current one stands, and the one before it;
    // either may lie outside the list.
    int nextIndex() const { return m_leftListAt >= 0 ? m_leftListAt : m_currentIndex + 1; }
    int previousIndex() const { return m_leftListAt >= 0 ? m_leftListAt - 1 : m_currentIndex - 1; }
    int generation() const { return m_generation; }
    bool isStreaming() const { return m_isStreaming; }
    // The newest load has handed its item to the engine (not still waiting
    // for its link or its copy): once the engine's open is done, what it
    // reports is that item's.
    bool newestLoadAtEngine() const { return m_generation > 0 && m_engineLoad == m_generation; }
    // What the engine reports now (its position) is that of the item `id`:
    // it is the newest load's, handed to the engine, opened there, moved to
    // its start, and the engine has reported its position since. While a
    // pick waits for its link or its open, and for that moment after the
    // open, the reports are the item before's (or the file's start before
    // the move to the second asked for).
    bool reportsItem(const QString &id) const;
    // The second the newest load is to start at: asked with the load, or
    // moved by a seek while the load waited for its link or its open.
    double newestLoadStartSeconds() const { return m_loadSeekSeconds; }
    // The newest load found nothing to open (play refuses until the next).
    bool newestLoadFailed() const { return m_generation > 0 && m_failedLoad == m_generation; }
    std::optional<CurrentItem> currentItem() const { return m_currentItem; }
    QString currentItemId() const { return m_currentItem ? m_currentItem->id : QString(); }
    QString currentItemTitle() const { return m_currentItem ? m_currentItem->title : QString(); }

    // Never throws: every failure inside is logged.
    QCoro::Task<> loadChapter(int index, double seekSeconds = 0);
    // Loads again the item whose load failed last, from the second it was
    // to start at; does nothing unless that load is still the newest.
    QCoro::Task<> retryFailedLoad();
    QCoro::Task<> prefetchUrl(int index);
    void clearUrlCache();
    int urlCacheSize() const;

    // Where stream links and downloaded copies come from (the pCloud side).
    // Without one, pCloud items have nowhere to come from.
    void setStreamSource(StreamSource *source);
    StreamSource *streamSource() const { return m_streamSource; }

    // --- transport ---
    // Throws EngineError when the newest load failed: the engine may still
    // hold the item before, which must not sound under the new one's name.
    // While the newest load is still on its way to be played (or was, until
    // a pause), the play is left to that load: the item before stays silent.
    // A load that nobody is to play (the restore's) is played by the handler
    // once open.
    QCoro::Task<> play();
    // Also cancels the play the newest load is on its way to: the last thing
    // the user pressed wins, and that load's item opens paused.
    QCoro::Task<> pause();
    // The newest load (already started) is to play as soon as it is open.
    void playWhenOpen(int gen);
    // A pause came while the load gen was on its way to be played: it stays
    // paused once open.
    bool pausedOnItsWay(int gen) const { return gen > 0 && m_pausedLoad == gen; }
    // The newest load is on its way to be played: nothing sounds yet, but
    // for the user playback goes on.
    bool playPending() const { return m_playOnOpen != 0 && m_playOnOpen == m_generation; }
    // While the newest load has not opened its item at the engine (it waits
    // for its link or its open, or failed), a seek moves the second that
    // item is to start at instead of the item before: it is applied once
    // the item is open, and a retry starts there.
    QCoro::Task<> seek(qint64 positionMs);
    QCoro::Task<> seekRelative(int seconds);
    QCoro::Task<> skipToNext();
    QCoro::Task<> skipToPrevious();
    QCoro::Task<> setSpeed(double rate);

    PlayerLoopMode loopMode() const { return m_loopMode; }
    void setLoopMode(PlayerLoopMode mode) { m_loopMode = mode; }

    // A one-shot pause after the given minutes; 0 or less only cancels.
    void setSleepTimer(int minutes);
    void cancelSleepTimer();
    bool hasSleepTimer() const { return m_sleepTimer != nullptr; }

    // The engine changes its flag only while it emits playingChanged, and
    // the handler publishes from that emission, so this is always the value
    // last published.
    bool isPlaying() const { return m_engine->playing(); }
    // An item is being opened to be played at once (the next one after an
    // end, a skip): nothing sounds for that moment, yet playback goes on.
    bool isStartingPlayback() const { return m_startingPlays > 0; }

    // Set once by the main window; each may be empty.
    std::function<void(int)> onIndexChanged;
    std::function<void()> onPlaylistEnd;
    // Returns true when the window has taken over the end of the item.
    std::function<bool()> onBeforeCompletion;
    std::function<void()> onSleepTimerFired;

    // Title of an item as the current-item record shows it.
    static QString titleFor(const BibleChapter &chapter, PlaybackSource source);

signals:
    // Published at every report of the engine, also when nothing changed.
    void sessionStateChanged(bool playing);
    void currentItemChanged();
    // A stored copy of the item (download, decrypted or stream copy) failed
    // to open and was set aside or skipped; the item was tried the next way
    // at once. The reason is in plain words, for a notice.
    void localCopyFailed(const QString &itemId, const QString &itemName, const QString &reason);
    // The newest load found nothing to play for the item (it cannot be
    // opened, its link could not be had, it has no recording), or the play
    // that followed it at the end of an item could not start. The reason is
    // the log's, not the user's words.
    void loadFailed(const QString &itemId, const QString &reason);
    // Whether the current item comes from a stream, known once its load
    // chose where to open it from (a downloaded copy is not a stream).
    void streamingChanged();
    void playPendingChanged();
    // The second the newest load is to start at changed.
    void loadStartChanged();
    // The engine reports the newest load's item from now on (reportsItem).
    void newestItemReported();

private:
    // Loads the list's item at index and plays it once open; nothing past
    // either end.
    QCoro::Task<> skipTo(int index);
    void publishSessionState();
    // The newest load no longer waits to be played (it plays, failed, was
    // paused or overtaken).
    void dropPendingPlay();
    void forgetHeardPlay();
    // The newest load's item is not the one the engine reports yet.
    bool awaitsNewestOpen() const;
    // Marks the newest load's item reported once it is open and moved to its
    // start and the engine's position is current.
    void noteReported();
    void moveLoadStart(qint64 positionMs);
    // Plays the opened item of the load gen; a play the engine refuses
    // fails that load, as long as it is the newest.
    QCoro::Task<> playOpened(int gen);
    void setStreaming(bool streaming);
    // A load of another item started: the engine stops sounding the item
    // it holds, without dropping it.
    void silenceItemBefore();
    // The newest load found nothing to open: the item before must not sound
    // on under the new item's name, and play refuses until the next load.
    void failLoad(int gen, const QString &itemId, const QString &reason);
    // Throws EngineError when the newest load failed.
    void refuseFailedLoad() const;
    void onProcessingState(EngineProcessingState state);
    void handleCompletion();
    // The index the loop mode "book" plays next; -1 for none.
    int nextInBook() const;
    void loadAndPlay(int index, int generationBefore);
    QCoro::Task<> loadAndPlayTask(int index, int generationBefore);
    OpenRequest openRequest(const BibleChapter &chapter, int gen, double seekSeconds);
    void rememberUrl(qint64 fileId, const QString &link);
    bool isCurrent(int gen) const { return gen == m_generation; }
    // The cached stream link of the file; empty when there is none (the
    // cache never holds an empty link).
    QString cachedUrl(qint64 fileId) const;
    void sleepTimerFired();

    std::unique_ptr<PlaybackEngine> m_engine;
    ChapterList m_playlist;
    int m_currentIndex = -1;
    // The current item has left the list: the index in it of the first item
    // that followed it (the length when none did); -1 while it is in the list.
    int m_leftListAt = -1;
    PlaybackSource m_source = PlaybackSource::bible;
    PlayerLoopMode m_loopMode = PlayerLoopMode::none;
    bool m_isStreaming = false;
    int m_generation = 0;
    bool m_completionHandled = false;
    // The load that failed last, and why; play refuses while it is the newest.
    int m_failedLoad = 0;
    // The second the newest load is to start at, and whether a seek moved
    // it after the load had asked the engine for another.
    double m_loadSeekSeconds = 0;
    bool m_loadStartMoved = false;
    // The load that handed its item to the engine last.
    int m_engineLoad = 0;
    QString m_failureReason;
    int m_startingPlays = 0;
    // The load that is to play once open, until it is heard; 0 for none.
    int m_playOnOpen = 0;
    // A load that was to play once open, paused by the user on its way.
    int m_pausedLoad = 0;
    // A load that nobody started to play (the restore's) and that a play
    // asked for on its way: the handler plays it once open.
    int m_selfPlayedLoad = 0;
    // The load that completed last (opened its item or gave up).
    int m_settledLoad = 0;
    // The load whose item the engine reported last (see reportsItem).
    int m_reportedLoad = 0;
    std::optional<CurrentItem> m_currentItem;
    QTimer *m_sleepTimer = nullptr;
    QPointer<StreamSource> m_streamSource;
    // Stream links by pCloud file id, oldest first.
    QList<QPair<qint64, QString>> m_urlCache;
};

} // namespace lumora
