/*
 * Keeps at most one projection window open on a screen other than the main window's. The last
 * slide is remembered whether or not a window exists, so a window opened later starts with it. A
 * requested stop closes the window silently, while an end from outside, such as a hidden main
 * window or a removed screen, also reports through the onProjectionEnded callback.
 */
#include "desktop_projection_host.h"

#include "platform/log.h"
#include "projection_window.h"

#include <QGuiApplication>

namespace lumora {

DesktopProjectionHost::DesktopProjectionHost(QObject *parent)
    : QObject(parent)
{
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &DesktopProjectionHost::onScreenRemoved);
}

DesktopProjectionHost::~DesktopProjectionHost() { closeWindow(); }

void DesktopProjectionHost::setMainWindow(QWindow *window)
{
    // Without this, hiding the earlier main window would still end the projection, and setting the
    // same window twice would connect it twice.
    if (m_mainWindow)
        disconnect(m_mainWindow, nullptr, this, nullptr);
    m_mainWindow = window;
    if (!window)
        return;
    // A projection left open would keep the program running, on a
    // television, after its window was closed.
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            endProjection(QStringLiteral("main window closed"));
    });
}

QScreen *DesktopProjectionHost::secondScreen() const
{
    // Until there is a main window with a screen, the primary screen counts as the main one. Of
    // several other screens, the first in Qt's list is taken.
    QScreen *main = m_mainWindow && m_mainWindow->screen() ? m_mainWindow->screen() : QGuiApplication::primaryScreen();
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (screen != main)
            return screen;
    }
    return nullptr;
}

std::optional<bool> DesktopProjectionHost::hasSecondaryDisplay() { return secondScreen() != nullptr; }

std::optional<bool> DesktopProjectionHost::startProjection()
{
    QScreen *screen = secondScreen();
    if (!screen)
        return false;
    // Already on the right screen: the window stays as it is, without a flicker. A window on
    // another screen is closed and made anew below.
    if (m_window && m_window->screen() == screen)
        return true;
    closeWindow();
    m_window = std::make_unique<ProjectionWindow>(screen);
    // The slide is set before the window is shown, so it does not first appear without the current
    // text.
    m_window->setSlide(m_reference, m_verseText, m_fontSize);
    m_window->showFullScreen();
    logLine(QStringLiteral("[Projection] showing on %1 (%2x%3)")
                .arg(screen->name())
                .arg(screen->geometry().width())
                .arg(screen->geometry().height()));
    return true;
}

void DesktopProjectionHost::updateVerse(const QString &reference, const QString &verseText, double fontSize)
{
    m_reference = reference;
    m_verseText = verseText;
    m_fontSize = fontSize;
    if (m_window)
        m_window->setSlide(reference, verseText, fontSize);
}

void DesktopProjectionHost::stopProjection() { closeWindow(); }

void DesktopProjectionHost::closeWindow()
{
    if (!m_window)
        return;
    m_window->hide();
    m_window.reset();
}

void DesktopProjectionHost::onScreenRemoved(QScreen *screen)
{
    // The removal of a screen that does not carry the projection changes nothing.
    if (!m_window || m_window->screen() != screen)
        return;
    // Closed here, before Qt moves the windows of the removed screen onto
    // the main one: the projection must not cover the main window.
    endProjection(QStringLiteral("display %1 removed").arg(screen->name()));
}

void DesktopProjectionHost::endProjection(const QString &why)
{
    if (!m_window)
        return;
    logLine(QStringLiteral("[Projection] %1; projection ended").arg(why));
    // The window is gone before the callback runs, so a stopProjection() made from inside it finds
    // nothing to close.
    closeWindow();
    if (onProjectionEnded)
        onProjectionEnded();
}

} // namespace lumora
