#include "window_placement.h"

#include "settings/settings_keys.h"
#include "settings/settings_store.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <algorithm>

namespace lumora {

namespace {

QList<QRect> availableScreens()
{
    QList<QRect> out;
    for (const QScreen *screen : QGuiApplication::screens())
        out.append(screen->availableGeometry());
    return out;
}

} // namespace

QRect WindowPlacement::defaultGeometry(const QRect &available)
{
    const int width = std::min(kWidth, available.width());
    const int room = std::max(available.height() - kFrameAllowance, std::min(kMinHeight, available.height()));
    QRect r(0, 0, width, std::min(kHeight, room));
    r.moveCenter(available.center());
    return r;
}

std::optional<QRect> WindowPlacement::restoredGeometry(const QRect &stored, const QList<QRect> &screens)
{
    if (stored.width() <= 0 || stored.height() <= 0)
        return std::nullopt;
    // The strip a user grabs to move the window must be reachable; the
    // screen that holds most of it is the one the window comes back on.
    const QRect titleStrip(stored.x(), stored.y(), stored.width(), 32);
    std::optional<QRect> on;
    int most = 0;
    for (const QRect &screen : screens) {
        const QRect shared = titleStrip.intersected(screen);
        if (shared.width() < std::min(100, stored.width()) || shared.height() < 16)
            continue;
        if (const int area = shared.width() * shared.height(); area > most) {
            most = area;
            on = screen;
        }
    }
    if (!on)
        return std::nullopt;
    const QRect &screen = *on;
    QRect r = stored;
    const bool tooWide = r.width() > screen.width();
    const bool tooTall = r.height() > screen.height();
    r.setWidth(std::clamp(r.width(), std::min(kMinWidth, screen.width()), screen.width()));
    r.setHeight(std::clamp(r.height(), std::min(kMinHeight, screen.height()), screen.height()));
    if (!tooWide && !tooTall)
        return r;
    // Larger than its screen now (a smaller screen than when it was
    // stored): made to fit and placed whole on it, the height leaving room
    // for the frame as the usual size does, so that the bottom, with the
    // player's controls, is not cut off.
    if (tooTall) {
        r.setHeight(std::max(screen.height() - kFrameAllowance, std::min(kMinHeight, screen.height())));
        r.moveTop(screen.top() + (screen.height() - r.height()) / 2);
    } else {
        r.moveTop(std::clamp(r.top(), screen.top(), screen.bottom() + 1 - r.height()));
    }
    r.moveLeft(std::clamp(r.left(), screen.left(), screen.right() + 1 - r.width()));
    return r;
}

std::optional<QRect> WindowPlacement::load(const SettingsStore &prefs)
{
    namespace K = SettingsKeys;
    const auto x = prefs.readInt(K::windowX);
    const auto y = prefs.readInt(K::windowY);
    const auto w = prefs.readInt(K::windowWidth);
    const auto h = prefs.readInt(K::windowHeight);
    if (!x || !y || !w || !h)
        return std::nullopt;
    // Values from a hand-edited file can be anything; a window's are small.
    constexpr qint64 kLimit = 100000;
    for (const qint64 v : {*x, *y, *w, *h}) {
        if (v < -kLimit || v > kLimit)
            return std::nullopt;
    }
    return QRect(int(*x), int(*y), int(*w), int(*h));
}

void WindowPlacement::save(SettingsStore &prefs, const QRect &geometry)
{
    namespace K = SettingsKeys;
    SettingsStore::Batch batch(prefs);
    prefs.setInt(K::windowX, geometry.x());
    prefs.setInt(K::windowY, geometry.y());
    prefs.setInt(K::windowWidth, geometry.width());
    prefs.setInt(K::windowHeight, geometry.height());
}

bool WindowPlacement::loadMaximized(const SettingsStore &prefs)
{
    return prefs.readBool(SettingsKeys::windowMaximized).value_or(false);
}

void WindowPlacement::saveMaximized(SettingsStore &prefs, bool maximized)
{
    prefs.setBool(SettingsKeys::windowMaximized, maximized);
}

QVariantMap WindowPlacement::initialProperties(const SettingsStore &prefs, bool fullScreen)
{
    QVariantMap props;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return props;
    if (fullScreen) {
        props.insert(QStringLiteral("visibility"), QVariant::fromValue(QWindow::FullScreen));
        return props;
    }
    std::optional<QRect> r;
    if (const std::optional<QRect> stored = load(prefs))
        r = restoredGeometry(*stored, availableScreens());
    if (!r)
        r = defaultGeometry(primary->availableGeometry());
    props.insert(QStringLiteral("x"), r->x());
    props.insert(QStringLiteral("y"), r->y());
    props.insert(QStringLiteral("width"), r->width());
    props.insert(QStringLiteral("height"), r->height());
    // Left maximised: made hidden at the place above, the placement shows it
    // maximised over it.
    if (loadMaximized(prefs))
        props.insert(QStringLiteral("visible"), false);
    return props;
}

WindowPlacement::WindowPlacement(QQuickWindow *window, SettingsStore &prefs)
    : m_window(window)
    , m_prefs(prefs)
{
    if (!m_window)
        return;
    // A window left maximised is made at its ordinary place, then maximised,
    // then shown: the platform and the window manager take that place as
    // the one to return to, and nothing is drawn at the ordinary size first.
    if (!m_window->isVisible() && loadMaximized(m_prefs)) {
        m_window->create();
        m_window->setWindowStates(Qt::WindowMaximized);
        m_window->setVisible(true);
    }
    track();
    connect(m_window, &QWindow::xChanged, this, &WindowPlacement::track);
    connect(m_window, &QWindow::yChanged, this, &WindowPlacement::track);
    connect(m_window, &QWindow::widthChanged, this, &WindowPlacement::track);
    connect(m_window, &QWindow::heightChanged, this, &WindowPlacement::track);
    connect(m_window, &QWindow::windowStateChanged, this, &WindowPlacement::track);
    connect(m_window, &QWindow::visibleChanged, this, &WindowPlacement::track);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowPlacement::store);
}

WindowPlacement::~WindowPlacement() = default;

void WindowPlacement::track()
{
    // A hidden window's state is no choice of the user's (a window manager
    // may drop the maximised state of a window that is closed).
    if (!m_window || !m_window->isVisible())
        return;
    const Qt::WindowStates states = m_window->windowStates();
    // A maximised or full-screen window is not the size to come back to.
    if (states == Qt::WindowNoState)
        m_normal = m_window->geometry();
    // Full screen and minimised are left the way the window went into
    // them; it comes back maximised only if it was maximised before.
    if (!(states & (Qt::WindowFullScreen | Qt::WindowMinimized)))
        m_maximized = states.testFlag(Qt::WindowMaximized);
}

void WindowPlacement::store()
{
    track();
    SettingsStore::Batch batch(m_prefs);
    // A window that was maximised all along keeps the stored size to
    // return to.
    if (m_normal.isValid())
        save(m_prefs, m_normal);
    saveMaximized(m_prefs, m_maximized);
}

} // namespace lumora
