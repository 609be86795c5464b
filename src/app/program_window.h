#pragma once

#include "app_services.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <memory>

class QQmlApplicationEngine;

namespace lumora {

class DownloadNotifier;
class LumoraAppState;
class MprisService;
class WindowPlacement;

// The program's window as its entry point starts it, from the services to
// the first frame: the players held until that frame, the process-wide
// services, the window's state with its session started, Main.qml over it.
// The desktop's side (the media session and the download's notification on
// the session bus) comes once the first frame is swapped: the window shows
// nothing of it, and the bus's set-up would only delay that frame.
class ProgramWindow : public QObject
{
    Q_OBJECT

public:
    // A television host fills its screen and keeps no placement.
    explicit ProgramWindow(bool tvHost = false);
    // With what a test puts in place of the real parts.
    ProgramWindow(bool tvHost, AppServices::Parts parts);
    ~ProgramWindow() override;

    // Null when Main.qml could not be made.
    QQuickWindow *window() const { return m_window; }
    AppServices &services() { return *m_services; }
    LumoraAppState &state() { return *m_state; }
    // Null until the desktop's side is made.
    MprisService *mediaSession() const { return m_mediaSession.get(); }

signals:
    // The desktop's side is on the bus (or there is no bus).
    void desktopSessionReady();

private:
    void startDesktopSession();

    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<LumoraAppState> m_state;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_firstFrame;
    std::unique_ptr<WindowPlacement> m_placement;
    std::unique_ptr<MprisService> m_mediaSession;
    std::unique_ptr<DownloadNotifier> m_downloadNotifier;
};

} // namespace lumora
