#pragma once

#include "services/projection_host.h"

#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <memory>

namespace lumora {

class ProjectionWindow;

// The second-display channel answered on the desktop: any screen other than
// the one showing the main window is a second display, and the projection is
// a frameless full-screen window on it. A screen unplugged while it carries
// the projection ends the projection; a screen plugged in later is found at
// the next question.
class DesktopProjectionHost : public QObject, public ProjectionHost
{
    Q_OBJECT

public:
    explicit DesktopProjectionHost(QObject *parent = nullptr);
    ~DesktopProjectionHost() override;

    // The window the projection belongs to: its screen is not a second
    // display, and the projection closes with it.
    void setMainWindow(QWindow *window);
    QWindow *mainWindow() const { return m_mainWindow; }

    // The screen a projection would use now; none without a second display.
    QScreen *secondScreen() const;
    // The open projection, if any.
    ProjectionWindow *projectionWindow() const { return m_window.get(); }

    std::optional<bool> hasSecondaryDisplay() override;
    std::optional<bool> startProjection() override;
    void updateVerse(const QString &reference, const QString &verseText, double fontSize) override;
    void stopProjection() override;

private:
    void onScreenRemoved(QScreen *screen);
    void endProjection(const QString &why);
    void closeWindow();

    QPointer<QWindow> m_mainWindow;
    std::unique_ptr<ProjectionWindow> m_window;
    QString m_reference;
    QString m_verseText;
    double m_fontSize = 48;
};

} // namespace lumora
