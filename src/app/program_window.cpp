#include "program_window.h"

#include "audio/mpv_engine.h"
#include "features/desktop/desktop_bus.h"
#include "features/desktop/download_notifier.h"
#include "features/desktop/mpris_service.h"
#include "features/desktop/stock_dialog_look.h"
#include "first_frame.h"
#include "lumora_app_state.h"
#include "window_placement.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <memory>

namespace lumora {

namespace {

// A window that is never drawn (kept hidden by the desktop) still gets its
// media session, a little later.
constexpr int kDesktopSessionAtLatestMs = 5000;

// The engines' players start (load libmpv) after the first frame; what is
// asked of them before waits for them in order. Held before the services
// make the engines.
std::unique_ptr<AppServices> servicesWithHeldPlayers(AppServices::Parts parts)
{
    MpvEngine::holdStarts();
    return std::make_unique<AppServices>(std::move(parts));
}

} // namespace

ProgramWindow::ProgramWindow(bool tvHost)
    : ProgramWindow(tvHost, AppServices::Parts{})
{
}

ProgramWindow::ProgramWindow(bool tvHost, AppServices::Parts parts)
    : m_services(servicesWithHeldPlayers(std::move(parts)))
    , m_state(std::make_unique<LumoraAppState>(*m_services))
    , m_engine(std::make_unique<QQmlApplicationEngine>())
{
    // The window's state lives as long as the process; it starts the
    // session (cached lists, restore, refresh) without waiting for it.
    m_state->initState();
    connect(qApp, &QCoreApplication::aboutToQuit, m_state.get(), &LumoraAppState::dispose);

    // A television host fills its screen; a desktop window comes back where
    // it was, or opens at a size its screen can show whole.
    QVariantMap initial = WindowPlacement::initialProperties(m_services->prefs(), tvHost);
    initial.insert(QStringLiteral("appState"), QVariant::fromValue(m_state.get()));
    m_engine->setInitialProperties(initial);
    connect(
        m_engine.get(), &QQmlApplicationEngine::objectCreationFailed, qApp, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    m_engine->load(QUrl(QStringLiteral("qrc:/Lumora/Main.qml")));
    m_window = m_engine->rootObjects().isEmpty() ? nullptr
                                                 : qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    reportFirstFrame(m_window);
    releasePlayersAtFirstFrame(m_window);
    StockDialogLook::attach(m_window);
    if (m_window && !tvHost)
        m_placement = std::make_unique<WindowPlacement>(m_window, m_services->prefs());

    if (!m_window) {
        startDesktopSession();
        return;
    }
    // Swapped on the render thread; the session is made on this one, once.
    // The frames after the first are no concern of it: it stops listening.
    m_firstFrame = connect(m_window, &QQuickWindow::frameSwapped, this, &ProgramWindow::startDesktopSession,
                           Qt::QueuedConnection);
    QTimer::singleShot(kDesktopSessionAtLatestMs, this, &ProgramWindow::startDesktopSession);
}

// Members go in reverse: the desktop's side, the placement and the window's
// items before the state they read, the state before the services.
ProgramWindow::~ProgramWindow() = default;

void ProgramWindow::startDesktopSession()
{
    disconnect(m_firstFrame);
    // Frames queued before the disconnect, or the latest time after them.
    if (m_mediaSession)
        return;
    // The desktop's side, once the window is there: the media session (media
    // keys, the shell's controls) and the download's notification.
    const QDBusConnection bus = desktopSessionBus();
    m_mediaSession = std::make_unique<MprisService>(*m_state, m_window, bus);
    m_downloadNotifier = std::make_unique<DownloadNotifier>(m_services->downloads(), bus);
    emit desktopSessionReady();
}

} // namespace lumora
