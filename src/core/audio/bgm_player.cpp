#include "audio/bgm_player.h"

#include "audio/open_rule.h"
#include "audio/stream_source.h"
#include "platform/log.h"
#include "platform/task_watch.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

#include <QFileInfo>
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
    emit listsChanged();
    emit stateChanged();
}

void BgmPlayer::clearLocalPreference()
{
    m_preferLocal = false;
    m_localTracks.clear();
    m_isOnline = !m_onlineTracks.isEmpty();
    m_currentIndex = m_onlineTracks.isEmpty() ? -1 : 0;
    emit listsChanged();
    emit stateChanged();
}

QCoro::Task<> BgmPlayer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    m_userPaused = false;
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
    return s == EngineProcessingState::idle || s == EngineProcessingState::completed;
}

bool BgmPlayer::wantedBehindBible() const
{
    return m_enabled && !m_userPaused && m_mainPlaying && m_mainSource == PlaybackSource::bible;
}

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
                    auto loading = loadCurrent();
                    const bool opened = co_await std::move(loading);
                    if (!self || !opened || !wantedBehindBible())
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
            emit stateChanged();
            if (m_loading)
                co_return; // the load in flight plays when it is done
            if (needsLoad()) {
                auto loading = loadCurrent();
                const bool opened = co_await std::move(loading);
                if (!self || !opened || m_userPaused)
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
    emit stateChanged();
    if (m_mainSource != PlaybackSource::bible)
        co_return;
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
    auto loading = loadCurrent();
    const bool opened = co_await std::move(loading);
    // Only the newest load plays: a pick made meanwhile has its own. Nor
    // does it start when the music was told to be quiet meanwhile: no later
    // report of the main player would pause it again.
    if (!self || !opened || m_quietCalls != quiet)
        co_return;
    try {
        co_await m_engine->play();
    } catch (const std::exception &e) {
        logLine(QStringLiteral("[BGM] _playNext error: ") + what(e));
    }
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
    r.onLocalCopyFailed = [self](const LocalCopyFailure &failure) {
        if (!self)
            return;
        logLine(QStringLiteral("[BGM] local copy failed: %1: %2").arg(failure.item.displayName(), failure.detail));
        emit self->localCopyFailed(failure.item.id(), failure.item.displayName(), failure.reason);
    };
    return r;
}

QCoro::Task<bool> BgmPlayer::loadCurrent()
{
    const bool online = m_isOnline && m_currentIndex >= 0 && m_currentIndex < m_onlineTracks.size();
    const bool local = !m_isOnline && m_currentIndex >= 0 && m_currentIndex < m_localTracks.size();
    if (!online && !local)
        co_return false;
    // Only the newest load may touch the engine, as in the main player.
    const int gen = ++m_loadGeneration;
    m_loading = true;
    QPointer<BgmPlayer> self(this);
    OpenedFrom from = OpenedFrom::nothing;
    try {
        auto opening = OpenRule::open(openRequest(gen));
        from = co_await std::move(opening);
    } catch (const std::exception &e) {
        if (self && m_loadGeneration == gen)
            logLine(QStringLiteral("[BGM] _loadCurrent error: ") + what(e));
    }
    if (!self || m_loadGeneration != gen)
        co_return false;
    m_loading = false;
    co_return from != OpenedFrom::nothing &&from != OpenedFrom::stale;
}

void BgmPlayer::dispose()
{
    if (m_engine)
        m_engine->dispose();
}

} // namespace lumora
