#pragma once

#include "models/bible_chapter.h"
#include "models/enums.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace lumora {

class BgmPlayer;
class FolderPicker;
class LocalBgmService;
class Notices;
class PlaybackEngine;
class SettingsStore;
class StreamSource;

// The background music under the spoken Bible: its player (on an engine of
// its own), the user's own folder of tracks, and what the screens may change.
// It follows the main player: every state the main player publishes is passed
// on, so the music sounds only while a Bible item plays. A track that cannot
// be had is said once for a run of failures (until a track sounds again, or
// the user asks for the music anew), and apart from it that every track
// failed and the music stopped trying.
class BackgroundMusic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of LumoraAppState")
    Q_PROPERTY(QString localFolder READ localFolder NOTIFY localFolderChanged)

public:
    // The media source, the store, the picker and the notices must outlive
    // this object.
    BackgroundMusic(std::unique_ptr<PlaybackEngine> engine, StreamSource &media, SettingsStore &prefs,
                    FolderPicker *picker, Notices &notices, QObject *parent = nullptr);
    ~BackgroundMusic() override;

    BgmPlayer &player() const { return *m_player; }
    QString localFolder() const { return m_localFolder.value_or(QString()); }

    // Reads the switch and the volume; failures are logged.
    QCoro::Task<> init();
    void setOnlineList(const ChapterList &tracks);
    // The saved folder of tracks, scanned again.
    void loadLocal();
    // Every state the main player publishes.
    void followMainPlayer(bool mainPlaying, PlaybackSource source);

    Q_INVOKABLE void setEnabled(bool enabled);
    // On when off, off when on; when it comes on while the Bible plays, the
    // music starts.
    Q_INVOKABLE void toggleEnabled();
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void playTrack(int index);
    Q_INVOKABLE void pickLocalFolder();
    Q_INVOKABLE void clearLocalFolder();
    Q_INVOKABLE void hideLocalTrack(const QString &path);

    void dispose();

signals:
    void localFolderChanged();

private:
    QCoro::Task<> pickLocalFolderTask();
    QCoro::Task<> toggleEnabledTask();
    void sayFailure(const BibleChapter &track, const QString &reason, bool gaveUp);
    // The user asked for the music: what fails next is an answer to that.
    void newRun();

    SettingsStore &m_prefs;
    Notices &m_notices;
    // The present run of failures was told; that every track failed was told.
    bool m_skipTold = false;
    bool m_gaveUpTold = false;
    std::unique_ptr<BgmPlayer> m_player;
    std::unique_ptr<LocalBgmService> m_localService;
    std::optional<QString> m_localFolder;
    bool m_mainPlaying = false;
    PlaybackSource m_mainSource = PlaybackSource::bible;
};

} // namespace lumora
