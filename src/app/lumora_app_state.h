#pragma once

#include "state/background_music.h"
#include "state/library_lists.h"
#include "state/lyrics_drafts.h"
#include "state/notices.h"
#include "state/playback_controller.h"
#include "state/player_clock.h"
#include "state/qml_types.h"
#include "state/sleep_timers.h"
#include "state/window_state.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace lumora {

class AppServices;
class QmlFolderPicker;
class SessionKeeper;

// The state of the main window, made once for the life of the process: a
// facade over parts with one concern each, which the screens reach as typed
// properties (appState.playback, appState.library, ...). It builds the parts
// around the services it is given and starts the session.
class LumoraAppState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made once by the entry point")

    // What plays and every way to start something.
    Q_PROPERTY(lumora::PlaybackController *playback READ playback CONSTANT)
    // The lists, their cache and the user's own worship folder.
    Q_PROPERTY(lumora::LibraryLists *library READ library CONSTANT)
    // The background music, its folder and its switches.
    Q_PROPERTY(lumora::BackgroundMusic *backgroundMusic READ backgroundMusic CONSTANT)
    Q_PROPERTY(lumora::SleepTimers *sleep READ sleep CONSTANT)
    // The page, the search, the overlays, the picture.
    Q_PROPERTY(lumora::WindowState *view READ view CONSTANT)
    Q_PROPERTY(lumora::Notices *notices READ notices CONSTANT)
    // The position and length of the item the window names.
    Q_PROPERTY(lumora::PlayerClock *clock READ clock CONSTANT)
    // Live values straight from the players.
    Q_PROPERTY(lumora::PlaybackEngine *engine READ engine CONSTANT)
    Q_PROPERTY(lumora::BibleAudioHandler *handler READ handler CONSTANT)
    Q_PROPERTY(lumora::BgmPlayer *bgm READ bgm CONSTANT)

public:
    // The services must outlive the state.
    explicit LumoraAppState(AppServices &services, QObject *parent = nullptr);
    ~LumoraAppState() override;

    // Wires the handler's callbacks, then starts the session (not awaited).
    void initState();
    // The window goes: no countdown, no background music after it.
    void dispose();
    // The start (the cached lists, or the fallback list) is in.
    bool started() const;
    // The memory is short: drops what can be had again.
    void didHaveMemoryPressure();

    AppServices &services() const { return m_services; }
    PlaybackController *playback() const { return m_playback.get(); }
    PlayerClock *clock() const { return m_clock.get(); }
    LibraryLists *library() const { return m_library.get(); }
    BackgroundMusic *backgroundMusic() const { return m_music.get(); }
    SleepTimers *sleep() const { return m_sleep.get(); }
    WindowState *view() const { return m_view.get(); }
    Notices *notices() const { return m_notices.get(); }
    SessionKeeper *session() const { return m_session.get(); }
    // Lyrics typed and left unsaved when their editor went away.
    LyricsDrafts *lyricsDrafts() const { return m_lyricsDrafts.get(); }
    PlaybackEngine *engine() const;
    BibleAudioHandler *handler() const;
    BgmPlayer *bgm() const;

    // The history rows, newest first, as maps for the history dialog.
    Q_INVOKABLE QVariantList historyEntries() const;
    // The window's answer to folderRequested: a folder, or an empty URL.
    Q_INVOKABLE void answerFolderRequest(const QUrl &folder);

signals:
    // The window should ask the user for a folder ("worship" or "bgm") and
    // answer with answerFolderRequest.
    void folderRequested(const QString &kind);
    // The start is done: lists and restore are in place.
    void startFinished();
    // A refresh from pCloud has ended (whatever it brought).
    void libraryRefreshed();

private:
    AppServices &m_services;
    std::unique_ptr<QmlFolderPicker> m_worshipPicker;
    std::unique_ptr<QmlFolderPicker> m_bgmPicker;
    QPointer<QmlFolderPicker> m_pendingPicker;
    std::unique_ptr<Notices> m_notices;
    std::unique_ptr<WindowState> m_view;
    std::unique_ptr<LibraryLists> m_library;
    std::unique_ptr<BackgroundMusic> m_music;
    std::unique_ptr<SleepTimers> m_sleep;
    std::unique_ptr<PlaybackController> m_playback;
    std::unique_ptr<PlayerClock> m_clock;
    std::unique_ptr<SessionKeeper> m_session;
    std::unique_ptr<LyricsDrafts> m_lyricsDrafts;
    bool m_disposed = false;
};

} // namespace lumora
