#include "audio/audio_handler.h"

#include "audio/open_rule.h"
#include "audio/stream_source.h"
#include "platform/log.h"
#include "platform/task_watch.h"
#include "platform/time_scale.h"

#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <utility>

namespace lumora {

namespace {

// Seconds as the engine's whole milliseconds; zero or less means no seek.
qint64 seekMillis(double seekSeconds)
{
    if (!(seekSeconds > 0))
        return 0;
    return qint64(std::trunc(seekSeconds * 1000.0));
}

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

BibleAudioHandler::BibleAudioHandler(QObject *parent)
    : BibleAudioHandler(PlaybackEngine::create(), parent)
{
}

BibleAudioHandler::BibleAudioHandler(std::unique_ptr<PlaybackEngine> engine, QObject *parent)
    : QObject(parent)
    , m_engine(std::move(engine))
{
    connect(m_engine.get(), &PlaybackEngine::positionChanged, this, &BibleAudioHandler::publishSessionState);
    connect(m_engine.get(), &PlaybackEngine::playingChanged, this, &BibleAudioHandler::publishSessionState);
    connect(m_engine.get(), &PlaybackEngine::processingStateChanged, this, &BibleAudioHandler::onProcessingState);
    connect(m_engine.get(), &PlaybackEngine::positionCurrentChanged, this, &BibleAudioHandler::noteReported);
}

BibleAudioHandler::~BibleAudioHandler() = default;

QString BibleAudioHandler::titleFor(const BibleChapter &chapter, PlaybackSource source)
{
    if (source == PlaybackSource::worship)
        return chapter.chapterNumberFormatted();
    return chapter.bookNameFormatted() + QLatin1Char(' ') + chapter.chapterNumberDisplay() + QStringLiteral(" глава");
}

namespace {

int indexOfId(const ChapterList &list, const QString &id)
{
    const auto it = std::find_if(list.cbegin(), list.cend(), [&id](const BibleChapter &c) { return c.id() == id; });
    return it == list.cend() ? -1 : int(it - list.cbegin());
}

} // namespace

void BibleAudioHandler::setPlaylist(ChapterList playlist, PlaybackSource source)
{
    const ChapterList before = std::exchange(m_playlist, std::move(playlist));
    m_source = source;
    // The item loaded stays current wherever it stands in the new list, so
    // that a skip, or the next item at its end, follows from it and not from
    // whatever now stands at its old place.
    if (!m_currentItem)
        return;
    const QString id = m_currentItem->id;
    const int at = indexOfId(m_playlist, id);
    if (at >= 0) {
        m_leftListAt = -1;
        if (at == m_currentIndex)
            return;
        m_currentIndex = at;
        if (onIndexChanged)
            onIndexChanged(at);
        return;
    }
    // A list of the other kind is followed by a load of its own.
    if (m_currentItem->source != source)
        return;
    // Gone from the list (hidden, or missing from a new listing): it still
    // plays, and what comes after it is what followed it before.
    int from = m_leftListAt;
    if (from < 0) {
        const int was = m_currentIndex >= 0 && m_currentIndex < before.size() && before.at(m_currentIndex).id() == id
                            ? m_currentIndex
                            : indexOfId(before, id);
        if (was < 0)
            return;
        from = was + 1;
    }
    int follower = int(m_playlist.size());
    for (int i = from; i < before.size(); ++i) {
        const int there = indexOfId(m_playlist, before.at(i).id());
        if (there >= 0) {
            follower = there;
            break;
        }
    }
    m_leftListAt = follower;
    m_currentIndex = -1;
}

void BibleAudioHandler::setStreamSource(StreamSource *source) { m_streamSource = source; }

QCoro::Task<> BibleAudioHandler::loadChapter(int index, double seekSeconds)
{
    if (index < 0 || index >= m_playlist.size())
        co_return;

    m_completionHandled = false;
    // A load still waiting to be played is overtaken by this one.
    dropPendingPlay();
    const int gen = ++m_generation;
    m_loadSeekSeconds = seekSeconds;
    m_loadStartMoved = false;
    emit loadStartChanged();
    m_currentIndex = index;
    m_leftListAt = -1;
    if (onIndexChanged)
        onIndexChanged(index);

    const BibleChapter chapter = m_playlist.at(index);
    // Another item is on its way: the one before falls silent now, not once
    // the new one's link or copy is in, or it would sound for seconds under
    // the new one's name. Paused, not stopped: a load that then fails leaves
    // the engine as a failed load always has (holding the item before,
    // paused), and nothing resumes it by itself. A pick still on its way to
    // be played counts as playing for the user. The same item loaded again
    // (the restore, an entry of the history) sounds on until it is reopened.
    if (m_currentItem && m_currentItem->id != chapter.id())
        silenceItemBefore();
    m_currentItem = CurrentItem{chapter.id(), titleFor(chapter, m_source), chapter, m_source};
    emit currentItemChanged();

    logLine(QStringLiteral(
                "[Handler] loadChapter idx=%1 gen=%2 source=PlaybackSource.%3 isLocal=%4 isPCloud=%5 fileId=%6 name=%7")
                .arg(index)
                .arg(gen)
                .arg(playbackSourceName(m_source), boolText(chapter.isLocal()), boolText(chapter.hasPCloudFile()))
                .arg(chapter.pCloudFileId())
                .arg(chapter.displayName()));

    QPointer<BibleAudioHandler> self(this);
    const auto settled = qScopeGuard([self, gen] {
        if (self && self->isCurrent(gen)) {
            self->m_settledLoad = gen;
            self->noteReported();
        }
    });

    // Otherwise the item has nowhere to come from; the engine keeps what it had.
    if (!chapter.isLocal() && !chapter.hasPCloudFile()) {
        failLoad(gen, chapter.id(), QStringLiteral("no recording for ") + chapter.displayName());
        co_return;
    }
    setStreaming(!chapter.isLocal());

    std::exception_ptr failure;
    OpenedFrom from = OpenedFrom::nothing;
    try {
        // Started in its own statement: GCC 12 can destroy the temporaries
        // of a co_await's operand twice.
        auto opening = OpenRule::open(openRequest(chapter, gen, seekSeconds));
        from = co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->isCurrent(gen))
        co_return;
    // A load overtaken by a newer one fails when its open is replaced; only
    // failures of the load that still counts are worth a line.
    if (failure) {
        const QString reason = OpenRule::errorText(failure);
        logLine(QStringLiteral("[Handler] loadChapter ERROR: ") + reason);
        failLoad(gen, chapter.id(), reason);
        co_return;
    }
    if (from == OpenedFrom::downloadedCopy || from == OpenedFrom::localFile) {
        setStreaming(false);
    } else if (from == OpenedFrom::nothing) {
        if (chapter.isLocal()) {
            failLoad(gen, chapter.id(), QStringLiteral("no recording for ") + chapter.displayName());
        } else {
            logLine(QStringLiteral("[Handler] getStreamUrl NULL: ") + chapter.displayName());
            failLoad(gen, chapter.id(), QStringLiteral("no stream link for ") + chapter.displayName());
        }
        co_return;
    }
    // The user moved the start while the item was on its way: it opened
    // where the load first asked, and goes there before it sounds.
    if (m_loadStartMoved) {
        try {
            co_await m_engine->seek(seekMillis(m_loadSeekSeconds));
        } catch (...) {
            if (self && self->isCurrent(gen))
                logLine(QStringLiteral("[Handler] seek ERROR: ") + OpenRule::errorText(std::current_exception()));
        }
        if (!self || !self->isCurrent(gen))
            co_return;
    }
    if (m_selfPlayedLoad == gen && playPending())
        startWatched(playOpened(gen), QStringLiteral("[Handler] play"), this);
}

QCoro::Task<> BibleAudioHandler::playOpened(int gen)
{
    QPointer<BibleAudioHandler> self(this);
    try {
        co_await m_engine->play();
        if (self)
            forgetHeardPlay();
    } catch (...) {
        const QString reason = OpenRule::errorText(std::current_exception());
        if (self && isCurrent(gen)) {
            dropPendingPlay();
            logLine(QStringLiteral("[Handler] play ERROR: ") + reason);
            emit loadFailed(currentItemId(), reason);
        }
    }
}

void BibleAudioHandler::silenceItemBefore()
{
    // Asked even when the engine does not report playing yet: a play sent
    // just before (the item before starting after its own load) is carried
    // out first, and this pause after it.
    startWatched(m_engine->pause(), QStringLiteral("[Handler] pause"), this);
}

void BibleAudioHandler::failLoad(int gen, const QString &itemId, const QString &reason)
{
    m_failedLoad = gen;
    m_failureReason = reason;
    dropPendingPlay();
    // Nothing new was opened, so the engine still holds the item before;
    // left playing, or resumed by the next play, it would sound while the
    // window names the item that failed.
    if (m_engine->playing())
        startWatched(m_engine->pause(), QStringLiteral("[Handler] pause"), this);
    emit loadFailed(itemId, reason);
}

bool BibleAudioHandler::reportsItem(const QString &id) const
{
    return currentItemId() == id && !awaitsNewestOpen() && m_reportedLoad == m_generation;
}

void BibleAudioHandler::noteReported()
{
    // Its item open and started by the engine; when it starts at a second of
    // its own, once the load has sent it there (just after the open, the
    // engine reports the file's start). Until then the engine's position is
    // the item before's.
    const bool ownStart = m_loadSeekSeconds > 0 || m_loadStartMoved;
    if (m_reportedLoad == m_generation || (ownStart && m_settledLoad != m_generation) || awaitsNewestOpen()
        || !m_engine->positionCurrent())
        return;
    m_reportedLoad = m_generation;
    emit newestItemReported();
}

void BibleAudioHandler::refuseFailedLoad() const
{
    if (newestLoadFailed())
        throw EngineError(m_failureReason.toStdString());
}

QCoro::Task<> BibleAudioHandler::retryFailedLoad()
{
    if (!newestLoadFailed())
        co_return;
    co_await loadChapter(m_currentIndex, m_loadSeekSeconds);
}

void BibleAudioHandler::setStreaming(bool streaming)
{
    if (streaming == m_isStreaming)
        return;
    m_isStreaming = streaming;
    emit streamingChanged();
}

OpenRequest BibleAudioHandler::openRequest(const BibleChapter &chapter, int gen, double seekSeconds)
{
    OpenRequest r;
    r.owner = this;
    r.engine = m_engine.get();
    r.source = m_streamSource;
    r.item = chapter;
    r.kind = m_source;
    r.seekMs = seekMillis(seekSeconds);
    if (chapter.isLocal())
        r.localFile = chapter.audioUriStr();
    r.online = !chapter.isLocal() && chapter.hasPCloudFile();
    QPointer<BibleAudioHandler> self(this);
    r.isCurrent = [self, gen] { return self && self->isCurrent(gen); };
    r.cachedLink = [self](qint64 fileId) { return self ? self->cachedUrl(fileId) : QString(); };
    r.rememberLink = [self](qint64 fileId, const QString &link) {
        if (self)
            self->rememberUrl(fileId, link);
    };
    r.onOpening = [self, gen] {
        if (self)
            self->m_engineLoad = gen;
    };
    r.onLocalCopyFailed = [self](const LocalCopyFailure &failure) {
        if (!self)
            return;
        logLine(QStringLiteral("[Handler] local copy failed: %1: %2").arg(failure.item.displayName(), failure.detail));
        emit self->localCopyFailed(failure.item.id(), failure.item.displayName(), failure.reason);
    };
    return r;
}

void BibleAudioHandler::rememberUrl(qint64 fileId, const QString &link)
{
    // A prefetch may have stored this file meanwhile; it keeps its place in
    // the order.
    const auto known = std::find_if(m_urlCache.begin(), m_urlCache.end(),
                                    [fileId](const auto &entry) { return entry.first == fileId; });
    if (known != m_urlCache.end()) {
        known->second = link;
        return;
    }
    if (m_urlCache.size() >= 60)
        m_urlCache.removeFirst();
    m_urlCache.append({fileId, link});
}

QCoro::Task<> BibleAudioHandler::prefetchUrl(int index)
{
    if (index < 0 || index >= m_playlist.size() || !m_streamSource)
        co_return;
    const qint64 fileId = m_playlist.at(index).pCloudFileId();
    if (fileId == -1)
        co_return;
    if (!cachedUrl(fileId).isEmpty())
        co_return;
    QPointer<BibleAudioHandler> self(this);
    QString link;
    try {
        link = co_await m_streamSource->getStreamUrl(fileId);
    } catch (...) {
        co_return;
    }
    if (!self || link.isEmpty() || !cachedUrl(fileId).isEmpty())
        co_return;
    m_urlCache.append({fileId, link});
}

QString BibleAudioHandler::cachedUrl(qint64 fileId) const
{
    for (const auto &entry : m_urlCache) {
        if (entry.first == fileId)
            return entry.second;
    }
    return {};
}

void BibleAudioHandler::clearUrlCache() { m_urlCache.clear(); }

int BibleAudioHandler::urlCacheSize() const { return int(m_urlCache.size()); }

void BibleAudioHandler::publishSessionState()
{
    forgetHeardPlay();
    emit sessionStateChanged(m_engine->playing());
}

void BibleAudioHandler::forgetHeardPlay()
{
    // The load that was to play is open and the engine plays it.
    if (playPending() && m_settledLoad == m_playOnOpen && m_engine->playing())
        dropPendingPlay();
}

void BibleAudioHandler::playWhenOpen(int gen)
{
    if (!isCurrent(gen) || m_settledLoad == gen || newestLoadFailed())
        return;
    m_playOnOpen = gen;
    m_pausedLoad = 0;
    emit playPendingChanged();
}

void BibleAudioHandler::dropPendingPlay()
{
    if (m_playOnOpen == 0)
        return;
    m_playOnOpen = 0;
    emit playPendingChanged();
}

void BibleAudioHandler::onProcessingState(EngineProcessingState state)
{
    noteReported();
    publishSessionState();
    if (state == EngineProcessingState::completed && !m_completionHandled) {
        m_completionHandled = true;
        handleCompletion();
    }
}

void BibleAudioHandler::handleCompletion()
{
    if (onBeforeCompletion && onBeforeCompletion())
        return;

    const int g = m_generation;
    const int length = int(m_playlist.size());
    switch (m_loopMode) {
    case PlayerLoopMode::none:
        if (nextIndex() < length) {
            loadAndPlay(nextIndex(), g);
        } else if (onPlaylistEnd) {
            onPlaylistEnd();
        }
        break;
    case PlayerLoopMode::chapter:
        m_completionHandled = false;
        m_engine->seek(0);
        m_engine->play();
        break;
    case PlayerLoopMode::book: {
        const int next = nextInBook();
        if (next >= 0)
            loadAndPlay(next, g);
        break;
    }
    case PlayerLoopMode::all:
        if (length > 0)
            loadAndPlay(nextIndex() % length, g);
        break;
    case PlayerLoopMode::shuffle:
        if (length > 0)
            loadAndPlay(int(QDateTime::currentMSecsSinceEpoch() % length), g);
        break;
    }
}

int BibleAudioHandler::nextInBook() const
{
    const int length = int(m_playlist.size());
    // Where the item stands, or, once it has left the list, where it stood.
    QString folder;
    int from = -1;
    if (m_leftListAt >= 0) {
        if (!m_currentItem)
            return -1;
        folder = m_currentItem->chapter.folderName();
        from = m_leftListAt;
    } else {
        if (m_currentIndex < 0 || m_currentIndex >= length)
            return -1;
        folder = m_playlist.at(m_currentIndex).folderName();
        from = m_currentIndex + 1;
    }
    // The next of its book after that place, or the book's first again.
    int first = -1;
    for (int i = 0; i < length; ++i) {
        if (m_playlist.at(i).folderName() != folder)
            continue;
        if (i >= from)
            return i;
        if (first < 0)
            first = i;
    }
    return first;
}

void BibleAudioHandler::loadAndPlay(int index, int generationBefore)
{
    // Started, not awaited: the coroutine runs until its first wait now and
    // finishes on the loop.
    startWatched(loadAndPlayTask(index, generationBefore), QStringLiteral("[Handler] loadAndPlay"));
}

namespace {

// Counts a load that is to play at once for as long as it runs.
auto countStartingPlay(QPointer<BibleAudioHandler> handler, int &counter)
{
    ++counter;
    return qScopeGuard([handler, &counter] {
        if (handler)
            --counter;
    });
}

} // namespace

QCoro::Task<> BibleAudioHandler::loadAndPlayTask(int index, int generationBefore)
{
    QPointer<BibleAudioHandler> self(this);
    const auto starting = countStartingPlay(self, m_startingPlays);
    const int gen = generationBefore + 1;
    auto loading = loadChapter(index);
    playWhenOpen(gen);
    co_await std::move(loading);
    // A load the user started meanwhile wins: only ours may play. A load
    // that failed has said so, and the item before stays silent. A pause
    // pressed while it was on its way leaves it paused.
    if (!self || !isCurrent(gen) || newestLoadFailed() || pausedOnItsWay(gen))
        co_return;
    co_await playOpened(gen);
}

QCoro::Task<> BibleAudioHandler::play()
{
    refuseFailedLoad();
    if (m_generation > 0 && m_settledLoad != m_generation) {
        // Played again after a pause while it is still on its way.
        if (m_pausedLoad == m_generation) {
            m_pausedLoad = 0;
            m_playOnOpen = m_generation;
            emit playPendingChanged();
            co_return;
        }
        if (playPending())
            co_return;
        // A load nobody is to play (the restore's, opening its item paused):
        // the play is for its item, not for the one the engine still holds.
        m_selfPlayedLoad = m_generation;
        m_playOnOpen = m_generation;
        emit playPendingChanged();
        co_return;
    }
    QPointer<BibleAudioHandler> self(this);
    try {
        co_await m_engine->play();
    } catch (...) {
        // Nothing sounds: no load waits to be played any more.
        if (self)
            dropPendingPlay();
        throw;
    }
    if (self)
        forgetHeardPlay();
}

QCoro::Task<> BibleAudioHandler::pause()
{
    if (playPending()) {
        m_pausedLoad = m_playOnOpen;
        dropPendingPlay();
    }
    co_await m_engine->pause();
}

bool BibleAudioHandler::awaitsNewestOpen() const
{
    return m_generation > 0
           && (!newestLoadAtEngine() || newestLoadFailed()
               || m_engine->processingState() == EngineProcessingState::loading);
}

void BibleAudioHandler::moveLoadStart(qint64 positionMs)
{
    m_loadSeekSeconds = double(qMax<qint64>(0, positionMs)) / 1000.0;
    m_loadStartMoved = true;
    emit loadStartChanged();
}

QCoro::Task<> BibleAudioHandler::seek(qint64 positionMs)
{
    // The engine still holds the item before: moving it would be heard, or
    // lost, once the new item opens at its own start.
    if (awaitsNewestOpen()) {
        moveLoadStart(positionMs);
        co_return;
    }
    co_await m_engine->seek(positionMs);
}

QCoro::Task<> BibleAudioHandler::seekRelative(int seconds)
{
    const qint64 from = awaitsNewestOpen() ? seekMillis(m_loadSeekSeconds) : m_engine->position();
    co_await seek(qMax<qint64>(0, from + qint64(seconds) * 1000));
}

QCoro::Task<> BibleAudioHandler::skipToNext() { co_await skipTo(nextIndex()); }

QCoro::Task<> BibleAudioHandler::skipToPrevious() { co_await skipTo(previousIndex()); }

QCoro::Task<> BibleAudioHandler::skipTo(int index)
{
    if (index < 0 || index >= int(m_playlist.size()))
        co_return;
    QPointer<BibleAudioHandler> self(this);
    const auto starting = countStartingPlay(self, m_startingPlays);
    const int gen = m_generation + 1;
    auto loading = loadChapter(index);
    playWhenOpen(gen);
    co_await std::move(loading);
    // A newer load plays (or not) for itself; a pause pressed meanwhile
    // leaves this one paused.
    if (!self || !isCurrent(gen))
        co_return;
    if (pausedOnItsWay(gen))
        co_return;
    co_await play();
}

QCoro::Task<> BibleAudioHandler::setSpeed(double rate) { co_await m_engine->setSpeed(rate); }

void BibleAudioHandler::setSleepTimer(int minutes)
{
    cancelSleepTimer();
    if (minutes <= 0)
        return;
    m_sleepTimer = new QTimer(this);
    m_sleepTimer->setSingleShot(true);
    m_sleepTimer->setTimerType(Qt::PreciseTimer);
    connect(m_sleepTimer, &QTimer::timeout, this, &BibleAudioHandler::sleepTimerFired);
    m_sleepTimer->start(TimeScale::scaled(qint64(minutes) * 60 * 1000));
}

void BibleAudioHandler::cancelSleepTimer()
{
    if (!m_sleepTimer)
        return;
    m_sleepTimer->stop();
    m_sleepTimer->deleteLater();
    m_sleepTimer = nullptr;
}

void BibleAudioHandler::sleepTimerFired()
{
    if (m_sleepTimer) {
        m_sleepTimer->deleteLater();
        m_sleepTimer = nullptr;
    }
    [](QPointer<BibleAudioHandler> self) -> QCoro::Task<> {
        try {
            co_await self->pause();
        } catch (...) {
        }
        if (self && self->onSleepTimerFired)
            self->onSleepTimerFired();
    }(QPointer<BibleAudioHandler>(this));
}

} // namespace lumora
