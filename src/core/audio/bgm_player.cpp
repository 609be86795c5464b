#include "audio/bgm_player.h"

#include "audio/open_rule.h"
#include "audio/stream_source.h"
#include "platform/log.h"
#include "platform/task_watch.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <random>

namespace lumora {

namespace {
QString what(const std::exception &e) { return QString::fromUtf8(e.what()); }
} // namespace

BgmPlayer::BgmPlayer(QObject *parent)
    : BgmPlayer(PlaybackEngine::create(), parent)
{
}

BgmPlayer::BgmPlayer(std::unique_ptr<PlaybackEngine> engine, QObject *parent)
    : QObject(parent)
    , m_engine(std::move(engine))
{
    connect(m_engine.get(), &PlaybackEngine::playingChanged, this, &BgmPlayer::playingChanged);
    connect(m_engine.get(), &PlaybackEngine::positionChanged, this, &BgmPlayer::positionChanged);
    connect(m_engine.get(), &PlaybackEngine::errorOccurred, this, &BgmPlayer::stoppedByError);
}

BgmPlayer::~BgmPlayer() = default;

void BgmPlayer::setStreamSource(StreamSource *source) { m_source = source; }

QCoro::Task<> BgmPlayer::init(SettingsStore *prefs)
{
    m_prefs = prefs;
    if (prefs) {
        m_enabled = prefs->boolValue(SettingsKeys::bgmEnabled);
        m_volume = prefs->doubleValue(SettingsKeys::bgmVolume);
    }
    connect(m_engine.get(), &PlaybackEngine::processingStateChanged, this, [this](EngineProcessingState s) {
        if (s == EngineProcessingState::completed)
            startWatched(playNext(), QStringLiteral("[BGM] next"));
    });
    emit stateChanged();
    co_await m_engine->setVolume(m_volume);
}

int BgmPlayer::activeLength() const { return int(m_isOnline ? m_onlineTracks.size() : m_localTracks.size()); }

QString BgmPlayer::keyAt(int index) const
{
    if (index < 0 || index >= activeLength())
        return {};
    return m_isOnline ? QStringLiteral("pcloud:") + m_onlineTracks.at(index).id() : m_localTracks.at(index);
}

BibleChapter BgmPlayer::trackAt(int index) const
{
    if (index < 0 || index >= activeLength())
        return {};
    if (m_isOnline)
        return m_onlineTracks.at(index);
    const QString path = m_localTracks.at(index);
    const QString name = localTrackTitle(path);
    return BibleChapter(path, QString(), QString(), name, QString(), name, path);
}

QString BgmPlayer::localTrackTitle(const QString &path)
{
    const QStringList parts = path.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    QString name = parts.isEmpty() ? path : parts.last();
    if (name.endsWith(QStringLiteral(".mp3"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

bool BgmPlayer::anyLeftToTry() const
{
    for (int i = 0; i < activeLength(); ++i) {
        if (!m_failedKeys.contains(keyAt(i)))
            return true;
    }
    return false;
}

int BgmPlayer::indexOfKey(const QString &key) const
{
    const int length = activeLength();
    for (int i = 0; i < length; ++i) {
        if (keyAt(i) == key)
            return i;
    }
    return -1;
}

void BgmPlayer::followListChange()
{
    // The lists changed: a track that failed may be there again, or better.
    m_failedKeys.clear();
    const int length = activeLength();
    if (m_currentIndex >= length)
        m_currentIndex = length > 0 ? 0 : -1;
    if (m_engineKey.isEmpty())
        return;
    if (const int held = indexOfKey(m_engineKey); held >= 0) {
        m_currentIndex = held;
        return;
    }
    // The track held, or on its way, is no longer one of the list: whatever
    // it would still play is not the track the list marks.
    const bool heard = m_engine->playing() || (m_loading && (wantedBehindBible() || resumeStillWanted()));
    if (m_loading) {
        ++m_loadGeneration;
        m_loading = false;
        // The load that left had not reached the engine: the track before
        // is still held there, and it is the one the list now marks (a
        // pick's track dropped while the track heard took its place). It
        // goes on where it is instead of starting again.
        if (!m_heldKey.isEmpty() && m_heldKey == keyAt(m_currentIndex)) {
            m_engineKey = m_heldKey;
            if (heard && !m_engine->playing())
                startWatched(m_engine->play(), QStringLiteral("[BGM] list changed"));
            return;
        }
    }
    if (!heard)
        return; // the next time it is to sound, the current track is opened
    if (m_currentIndex >= 0) {
        startWatched(loadCurrentAndPlay(), QStringLiteral("[BGM] list changed"));
    } else {
        ++m_quietCalls;
        startWatched(m_engine->pause(), QStringLiteral("[BGM] list emptied"));
    }
}

void BgmPlayer::setOnlineList(ChapterList tracks)
{
    logLine(QStringLiteral("[BGM] setOnlineList: %1 track(s), preferLocal=%2")
                .arg(tracks.size())
                .arg(m_preferLocal ? QStringLiteral("true") : QStringLiteral("false")));
    m_onlineTracks = std::move(tracks);
    if (!m_preferLocal) {
        m_isOnline = !m_onlineTracks.isEmpty();
        if (m_currentIndex == -1 && !m_onlineTracks.isEmpty())
            m_currentIndex = 0;
        followListChange();
    }
    logLine(QStringLiteral("[BGM] state after setOnlineList: isOnline=%1 pcloudTracks=%2")
                .arg(m_isOnline ? QStringLiteral("true") : QStringLiteral("false"))
                .arg(m_onlineTracks.size()));
    startWatched(prefetchUrls(), QStringLiteral("[BGM] prefetch"));
    emit listsChanged();
    emit stateChanged();
}

QCoro::Task<> BgmPlayer::prefetchUrls()
{
    QPointer<BgmPlayer> self(this);
    const ChapterList tracks = m_onlineTracks;
    for (const BibleChapter &t : tracks) {
        if (!self || !m_source)
            co_return;
        if (!t.hasPCloudFile() || m_urlCache.contains(t.pCloudFileId()))
            continue;
        try {
            const QString link = co_await m_source->getStreamUrl(t.pCloudFileId());
            if (self && !link.isEmpty())
                m_urlCache.insert(t.pCloudFileId(), link);
        } catch (...) {
            // A link that cannot be had now is asked for again when played.
        }
    }
}

void BgmPlayer::setLocalUris(QStringList paths)
{
    static std::mt19937 rng{std::random_device{}()};
    std::shuffle(paths.begin(), paths.end(), rng);
    m_localTracks = std::move(paths);
    m_preferLocal = !m_localTracks.isEmpty();
    m_isOnline = false;
    m_currentIndex = m_localTracks.isEmpty() ? -1 : 0;
    followListChange();
    emit listsChanged();
    emit stateChanged();
}

void BgmPlayer::clearLocalPreference()
{
    m_preferLocal = false;
    m_localTracks.clear();
    m_isOnline = !m_onlineTracks.isEmpty();
    m_currentIndex = m_onlineTracks.isEmpty() ? -1 : 0;
    followListChange();
    emit listsChanged();
    emit stateChanged();
}

QCoro::Task<> BgmPlayer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    m_userPaused = false;
    m_failedKeys.clear();
    if (m_prefs)
        m_prefs->setBool(SettingsKeys::bgmEnabled, enabled);
    emit stateChanged();
    if (!enabled) {
        ++m_quietCalls;
        try {
            co_await m_engine->pause();
        } catch (const std::exception &e) {
            logLine(QStringLiteral("[BGM] syncWithMainPlayer error: ") + what(e));
        }
    }
}

QCoro::Task<> BgmPlayer::setVolume(double volume)
{
    m_volume = std::clamp(volume, 0.0, 1.0);
    if (m_prefs)
        m_prefs->setDouble(SettingsKeys::bgmVolume, m_volume);
    emit stateChanged();
    try {
        co_await m_engine->setVolume(m_volume);
    } catch (...) {
    }
}

bool BgmPlayer::needsLoad() const
{
    // A load in flight counts as loading: the main player's reports keep
    // coming while a link is slow, and each must not start another load.
    if (m_loading)
        return false;
    const EngineProcessingState s = m_engine->processingState();
    // A track picked, or a list changed, while the music was quiet: the
    // engine still holds the track before, paused.
    return s == EngineProcessingState::idle || s == EngineProcessingState::completed
           || m_engineKey != keyAt(m_currentIndex);
}

bool BgmPlayer::wantedBehindBible() const
{
    return m_enabled && !m_userPaused && m_mainPlaying && m_mainSource == PlaybackSource::bible;
}

bool BgmPlayer::resumeStillWanted() const { return m_enabled && m_resumeAsked >= 0 && m_resumeAsked == m_quietCalls; }

QCoro::Task<> BgmPlayer::syncWithMainPlayer(bool mainPlaying, PlaybackSource source)
{
    m_mainSource = source;
    m_mainPlaying = mainPlaying;
    if (!m_enabled || m_currentIndex < 0)
        co_return;
    QPointer<BgmPlayer> self(this);
    try {
        if (mainPlaying && source == PlaybackSource::bible) {
            // A load in flight plays its track when it is done, if the
            // Bible still plays then.
            if (!m_engine->playing() && !m_userPaused && !m_loading) {
                if (needsLoad()) {
                    auto loading = loadPlayable();
                    const bool opened = co_await std::move(loading);
                    if (!self || !opened || (!wantedBehindBible() && !resumeStillWanted()))
                        co_return;
                }
                co_await m_engine->play();
            }
        } else {
            ++m_quietCalls;
            if (m_engine->playing())
                co_await m_engine->pause();
        }
    } catch (const std::exception &e) {
        logLine(QStringLiteral("[BGM] syncWithMainPlayer error: ") + what(e));
    }
}

QCoro::Task<> BgmPlayer::togglePause()
{
    if (!m_enabled)
        co_return;
    QPointer<BgmPlayer> self(this);
    try {
        if (m_engine->playing()) {
            ++m_quietCalls;
            m_userPaused = true;
            emit stateChanged();
            co_await m_engine->pause();
        } else if (m_currentIndex >= 0) {
            m_userPaused = false;
            m_failedKeys.clear();
            emit stateChanged();
            // The resume holds, also for a load already in flight, until the
            // music is next told to be quiet (switched off, the Bible paused
            // or gone to a song): that word would have paused a track that
            // sounded, so a track still opening then does not start.
            m_resumeAsked = m_quietCalls;
            if (m_loading)
                co_return; // the load in flight plays when it is done
            if (needsLoad()) {
                auto loading = loadPlayable();
                const bool opened = co_await std::move(loading);
                if (!self || !opened || !resumeStillWanted())
                    co_return;
            }
            co_await m_engine->play();
        }
    } catch (const std::exception &e) {
        logLine(QStringLiteral("[BGM] togglePause error: ") + what(e));
    }
}

QCoro::Task<> BgmPlayer::playTrack(int index)
{
    if (index < 0 || index >= activeLength())
        co_return;
    m_currentIndex = index;
    // Picking a track is asking to hear it: a hand pause ends, and a track
    // that failed before is tried again.
    m_userPaused = false;
    m_failedKeys.remove(keyAt(index));
    emit stateChanged();
    // Heard now only where the music may sound: switched on, and under a
    // Bible item that plays (or already sounding, resumed by hand). Else it
    // is opened the next time the music is to sound.
    const bool mayBeHeard = m_enabled
                            && (m_engine->playing() || (m_mainPlaying && m_mainSource == PlaybackSource::bible));
    if (!mayBeHeard) {
        if (m_loading) {
            // A track on its way must not open in the place of this one.
            ++m_loadGeneration;
            m_loading = false;
        }
        co_return;
    }
    co_await loadCurrentAndPlay();
}

QCoro::Task<> BgmPlayer::playNext()
{
    const int length = activeLength();
    if (length == 0)
        co_return;
    m_currentIndex = (m_currentIndex + 1) % length;
    emit stateChanged();
    co_await loadCurrentAndPlay();
}

QCoro::Task<> BgmPlayer::loadCurrentAndPlay()
{
    QPointer<BgmPlayer> self(this);
    const int quiet = m_quietCalls;
    auto loading = loadPlayable();
    const bool opened = co_await std::move(loading);
    // Only the newest load plays: a pick made meanwhile has its own. Nor
    // does it start when the music was told to be quiet meanwhile (no later
    // report of the main player would pause it again), unless the user
    // resumed it by hand after that.
    if (!self || !opened || (m_quietCalls != quiet && !resumeStillWanted()))
        co_return;
    try {
        co_await m_engine->play();
    } catch (const std::exception &e) {
        logLine(QStringLiteral("[BGM] _playNext error: ") + what(e));
    }
}

void BgmPlayer::stoppedByError(const QString &reason)
{
    logLine(QStringLiteral("[BGM] playback error: ") + reason);
    // A load under way opens a track of its own; the error was the older one's.
    if (m_loading || m_engineKey.isEmpty())
        return;
    const QString key = m_engineKey;
    m_engineKey.clear();
    m_heldKey.clear();
    // Not opened again at the main player's next report, as a track that
    // failed to open is not.
    m_failedKeys.insert(key);
    const int index = indexOfKey(key);
    // Switched off, or gone from the list: nothing to skip to or to tell.
    if (!m_enabled || index < 0)
        return;
    QPointer<BgmPlayer> self(this);
    if (!anyLeftToTry()) {
        emit gaveUp(trackAt(index), reason);
        return;
    }
    emit trackSkipped(trackAt(index), reason);
    if (!self)
        return;
    if (m_currentIndex == index) {
        m_currentIndex = (index + 1) % activeLength();
        emit stateChanged();
    }
    if (wantedBehindBible() || resumeStillWanted())
        startWatched(loadCurrentAndPlay(), QStringLiteral("[BGM] after a playback error"));
}

OpenRequest BgmPlayer::openRequest(int gen)
{
    OpenRequest r;
    r.owner = this;
    r.engine = m_engine.get();
    QPointer<BgmPlayer> self(this);
    r.isCurrent = [self, gen] { return self && self->m_loadGeneration == gen; };
    if (m_isOnline) {
        r.item = m_onlineTracks.at(m_currentIndex);
        r.source = m_source;
        r.online = r.item.hasPCloudFile();
    } else {
        r.localFile = m_localTracks.at(m_currentIndex);
    }
    r.cachedLink = [self](qint64 fileId) { return self ? self->m_urlCache.value(fileId) : QString(); };
    r.rememberLink = [self](qint64 fileId, const QString &link) {
        if (self)
            self->m_urlCache.insert(fileId, link);
    };
    r.onOpening = [self, key = keyAt(m_currentIndex)] {
        if (self)
            self->m_heldKey = key;
    };
    r.onLocalCopyFailed = [self](const LocalCopyFailure &failure) {
        if (!self)
            return;
        logLine(QStringLiteral("[BGM] local copy failed: %1: %2").arg(failure.item.displayName(), failure.detail));
        emit self->localCopyFailed(failure.item.id(), failure.item.displayName(), failure.reason);
    };
    return r;
}

QCoro::Task<bool> BgmPlayer::loadPlayable()
{
    // Every track failed: the main player's reports, many a second, neither
    // walk the marked track round the circle nor redraw what shows it.
    if (!anyLeftToTry())
        co_return false;
    QPointer<BgmPlayer> self(this);
    const int length = activeLength();
    for (int tried = 0; tried < length; ++tried) {
        const QString key = keyAt(m_currentIndex);
        if (key.isEmpty())
            co_return false;
        if (!m_failedKeys.contains(key)) {
            QString reason;
            auto loading = loadCurrent(&reason);
            const Load load = co_await std::move(loading);
            if (!self || load == Load::stale)
                co_return false;
            if (load == Load::opened)
                co_return true;
            // Switched off while the track failed: nothing more is opened,
            // nor is the user told of music they turned off.
            if (!m_enabled)
                co_return false;
            if (anyLeftToTry())
                emit trackSkipped(trackAt(m_currentIndex), reason);
            else
                emit gaveUp(trackAt(m_currentIndex), reason);
            if (!self)
                co_return false;
        }
        const int now = activeLength();
        if (now == 0)
            co_return false;
        m_currentIndex = (m_currentIndex + 1) % now;
        emit stateChanged();
    }
    co_return false;
}

QCoro::Task<BgmPlayer::Load> BgmPlayer::loadCurrent(QString *reason)
{
    const QString key = keyAt(m_currentIndex);
    if (key.isEmpty())
        co_return Load::failed;
    // Only the newest load may touch the engine, as in the main player.
    const int gen = ++m_loadGeneration;
    m_loading = true;
    m_engineKey = key;
    QPointer<BgmPlayer> self(this);
    const OpenRequest request = openRequest(gen);
    OpenedFrom from = OpenedFrom::nothing;
    QString error;
    try {
        auto opening = OpenRule::open(request);
        from = co_await std::move(opening);
    } catch (const std::exception &e) {
        error = what(e);
        if (self && m_loadGeneration == gen)
            logLine(QStringLiteral("[BGM] _loadCurrent error: ") + error);
    }
    if (!self || m_loadGeneration != gen)
        co_return Load::stale;
    m_loading = false;
    if (from == OpenedFrom::nothing || from == OpenedFrom::stale) {
        // Without an error of its own the track had nowhere to come from:
        // no link (or no source to ask), or no pCloud file at all.
        if (error.isEmpty())
            error = request.online || request.item.hasPCloudFile() ? QStringLiteral("no link")
                                                                   : QStringLiteral("no recording");
        *reason = error;
        // Not asked for again at every report of the main player.
        m_failedKeys.insert(key);
        m_engineKey.clear();
        if (m_heldKey == key)
            m_heldKey.clear();
        co_return Load::failed;
    }
    co_return Load::opened;
}

void BgmPlayer::dispose()
{
    if (m_engine)
        m_engine->dispose();
}

} // namespace lumora
