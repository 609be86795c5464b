#pragma once

#include "audio/open_rule.h"
#include "audio/playback_engine.h"
#include "models/bible_chapter.h"
#include "models/enums.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <memory>

#include <qcorotask.h>

namespace lumora {

class SettingsStore;
class StreamSource;

// Quiet instrumental music under the spoken Bible, on an engine of its own.
// It sounds only while the main player plays a Bible item; within that the
// user can switch it off, pause it by hand, set its volume and pick a track.
// Tracks follow one another in a circle. No operation throws: failures are
// logged.
class BgmPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled NOTIFY stateChanged)
    Q_PROPERTY(double volume READ volume NOTIFY stateChanged)
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY listsChanged)
    Q_PROPERTY(bool preferLocal READ preferLocal NOTIFY listsChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY stateChanged)
    Q_PROPERTY(bool userPaused READ userPaused NOTIFY stateChanged)
    Q_PROPERTY(bool playing READ isCurrentlyPlaying NOTIFY playingChanged)
    // Its own engine: position and duration of the track for the screens.
    Q_PROPERTY(lumora::PlaybackEngine *engine READ engine CONSTANT)

public:
    explicit BgmPlayer(QObject *parent = nullptr);
    BgmPlayer(std::unique_ptr<PlaybackEngine> engine, QObject *parent = nullptr);
    ~BgmPlayer() override;

    // A local track's title, as the library and the notices name it: its
    // file name without ".mp3".
    static QString localTrackTitle(const QString &path);

    // Where stream links, downloaded copies and stream copies come from.
    void setStreamSource(StreamSource *source);

    QCoro::Task<> init(SettingsStore *prefs);
    void setOnlineList(ChapterList tracks);
    void setLocalUris(QStringList paths);
    void clearLocalPreference();
    QCoro::Task<> setEnabled(bool enabled);
    QCoro::Task<> setVolume(double volume);
    QCoro::Task<> syncWithMainPlayer(bool mainPlaying, PlaybackSource source);
    QCoro::Task<> togglePause();
    QCoro::Task<> playTrack(int index);
    void dispose();

    ChapterList pcloudTracks() const { return m_onlineTracks; }
    QStringList localTracks() const { return m_localTracks; }
    bool isCurrentlyPlaying() const { return m_engine && m_engine->playing(); }
    qint64 duration() const { return m_engine ? m_engine->duration() : 0; }
    PlaybackEngine *engine() const { return m_engine.get(); }

    bool enabled() const { return m_enabled; }
    double volume() const { return m_volume; }
    bool isOnline() const { return m_isOnline; }
    bool preferLocal() const { return m_preferLocal; }
    int currentIndex() const { return m_currentIndex; }
    bool userPaused() const { return m_userPaused; }
    int urlCacheSize() const { return int(m_urlCache.size()); }
    // A load of a track is in flight.
    bool isLoading() const { return m_loading; }

signals:
    void listsChanged();
    void stateChanged();
    void playingChanged(bool playing);
    void positionChanged(qint64 positionMs);
    // A stored copy of the track (download, decrypted or stream copy) failed
    // to open and was set aside or skipped; the track was tried the next way
    // at once. The reason is in plain words, for a notice.
    void localCopyFailed(const QString &itemId, const QString &itemName, const QString &reason);
    // A track could not be had (no link, a stream or a file that does not
    // open) and another of the list is tried next. The reason is the
    // engine's or the source's, for the log and for naming the cause.
    void trackSkipped(const lumora::BibleChapter &track, const QString &reason);
    // The track that failed was the last one left to try: every track of
    // the list failed, and the music stops trying until the lists change or
    // the user asks for it again.
    void gaveUp(const lumora::BibleChapter &track, const QString &reason);

private:
    enum class Load { opened, failed, stale };
    int activeLength() const;
    // What names the track at index of the active list (its pCloud id, or
    // its path); empty outside the list.
    QString keyAt(int index) const;
    // The index of the track of that key in the active list, or -1.
    int indexOfKey(const QString &key) const;
    // The track at index of the active list; a local file is named by its
    // title.
    BibleChapter trackAt(int index) const;
    // Some track of the active list has not failed since the lists changed.
    bool anyLeftToTry() const;
    QCoro::Task<> prefetchUrls();
    // A failure's reason goes to reason.
    QCoro::Task<Load> loadCurrent(QString *reason);
    // The current track, or else the next one in the circle that opens; a
    // track that failed is not tried again until the lists change or the
    // user asks for it. True when this load opened a track and is still the
    // newest.
    QCoro::Task<bool> loadPlayable();
    QCoro::Task<> loadCurrentAndPlay();
    QCoro::Task<> playNext();
    bool needsLoad() const;
    bool wantedBehindBible() const;
    // The user resumed the music by hand and nothing told it to be quiet
    // since: a track opening sounds whatever the main player does.
    bool resumeStillWanted() const;
    // After the active list changed: the track the engine holds stays the
    // current one while it is in the list; once it has left, the current
    // track of the new list takes its place, at once if it was heard.
    void followListChange();
    OpenRequest openRequest(int gen);
    // The track the engine held stopped with an error after it had opened
    // (a stream cut off, a file damaged further on): it is skipped as one
    // that did not open.
    void stoppedByError(const QString &reason);

    std::unique_ptr<PlaybackEngine> m_engine;
    QPointer<StreamSource> m_source;
    SettingsStore *m_prefs = nullptr;
    QHash<qint64, QString> m_urlCache;
    ChapterList m_onlineTracks;
    QStringList m_localTracks;
    bool m_isOnline = false;
    bool m_preferLocal = false;
    int m_currentIndex = -1;
    bool m_enabled = false;
    bool m_userPaused = false;
    double m_volume = 0.15;
    PlaybackSource m_mainSource = PlaybackSource::bible;
    bool m_mainPlaying = false;
    int m_loadGeneration = 0;
    bool m_loading = false; // the newest load is still in flight
    // The track the engine holds, or the newest load is opening; empty when
    // it holds nothing.
    QString m_engineKey;
    // The track the engine was last asked to open: while a load waits for
    // its link, the track before still sounds from it.
    QString m_heldKey;
    // Tracks that could not be had since the lists last changed.
    QSet<QString> m_failedKeys;
    // Counts every word to be quiet (the Bible paused or gone to a song, the
    // music switched off or paused by hand); a track that loaded meanwhile
    // does not start by itself.
    int m_quietCalls = 0;
    // The count of those words when the user last resumed by hand; -1
    // before any resume. The resume holds while the count has not moved.
    int m_resumeAsked = -1;
};

} // namespace lumora
