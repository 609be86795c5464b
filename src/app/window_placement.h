#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVariantMap>
#include <optional>

class QQuickWindow;

namespace lumora {

class SettingsStore;

// Where the main window opens and at what size. A desktop window opens at
// the place and size it had when last closed, as long as that still lies on
// a screen; otherwise at its usual phone-like size, made short enough for
// the screen it opens on, centred; maximised when it was maximised, with
// that place and size to return to. A television host's window fills its
// screen. While the window lives its last ordinary geometry (not maximised,
// not full-screen) and whether it is maximised are kept and stored when the
// program quits. A full screen (the projection, F11) is no state of its own
// here: it counts as the state the window had before it.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 860;
    // Room left above and below for the window's frame and the desktop's
    // panels, which the screen's available area does not always exclude.
    static constexpr int kFrameAllowance = 48;
    static constexpr int kMinWidth = 320;
    static constexpr int kMinHeight = 480;

    // The usual size, shrunk to fit `available`, centred in it.
    static QRect defaultGeometry(const QRect &available);
    // The stored geometry when its top strip (where the title bar is) lies
    // on one of the screens (the one holding most of it); a window larger
    // than that screen is made to fit and placed whole on it. Else none.
    static std::optional<QRect> restoredGeometry(const QRect &stored, const QList<QRect> &screens);
    static std::optional<QRect> load(const SettingsStore &prefs);
    static void save(SettingsStore &prefs, const QRect &geometry);
    static bool loadMaximized(const SettingsStore &prefs);
    static void saveMaximized(SettingsStore &prefs, bool maximized);

    // The main window's initial properties (x, y, width, height, kept
    // hidden when it was maximised; or the full-screen visibility) from the
    // stored place and the screens now.
    static QVariantMap initialProperties(const SettingsStore &prefs, bool fullScreen);

    // Shows a hidden window maximised when it was left maximised, follows
    // the window and stores its geometry and state when the program quits.
    WindowPlacement(QQuickWindow *window, SettingsStore &prefs);
    ~WindowPlacement() override;

    void store();

private:
    void track();

    QPointer<QQuickWindow> m_window;
    SettingsStore &m_prefs;
    QRect m_normal;
    bool m_maximized = false;
};

} // namespace lumora
