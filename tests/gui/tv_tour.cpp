// Renders the television layout at 1920x1080 into PNG files for review:
//   tv_tour <output folder>
// Run it through scripts/screenshots (under Xvfb).

#include "gui_harness.h"
#include "window_driver.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

using namespace lumora;
using namespace lumora::test;

namespace {

void pressKey(QWindow *window, Qt::Key key)
{
    QTest::sendKeyEvent(QTest::Press, window, key, QString(), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, window, key, QString(), Qt::NoModifier);
    settle(250);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);
    keepOffline();

    GuiHarness gui(false);
    if (!gui.window) {
        QTextStream(stderr) << "the window did not load\n";
        return 1;
    }
    gui.window->resize(1920, 1080);
    useFixtureLibrary(gui);
    QStringList failures;
    const auto shot = [&](const QString &name) {
        settle(700);
        const QString path = out + QStringLiteral("/tv_") + name + QStringLiteral(".png");
        if (!gui.grab(path))
            failures.append(name);
        QTextStream(stdout) << path << "\n";
    };

    // Genesis 2 at 41 s of 60: by the share of time, verse 17 of 25.
    playItem(gui, 1, PlaybackSource::bible);
    gui.state->playback()->seekTo(41'000);
    settle(1500);
    shot(QStringLiteral("player_verse"));

    // The focus on a sidebar item, then inside the library.
    pressKey(gui.window, Qt::Key_Left); // also the previous chapter
    pressKey(gui.window, Qt::Key_Down);
    shot(QStringLiteral("sidebar_focus"));
    pressKey(gui.window, Qt::Key_Select);
    pressKey(gui.window, Qt::Key_Down);
    pressKey(gui.window, Qt::Key_Down);
    shot(QStringLiteral("library_focus"));

    // Back to the sidebar: Left until nothing lies further left.
    for (int i = 0; i < 4; ++i)
        pressKey(gui.window, Qt::Key_Left);
    pressKey(gui.window, Qt::Key_Down);
    pressKey(gui.window, Qt::Key_Select);
    shot(QStringLiteral("favorites"));

    for (int i = 0; i < 4; ++i)
        pressKey(gui.window, Qt::Key_Left);
    pressKey(gui.window, Qt::Key_Down);
    pressKey(gui.window, Qt::Key_Select);
    pressKey(gui.window, Qt::Key_Down);
    shot(QStringLiteral("settings_focus"));

    playItem(gui, 0, PlaybackSource::worship);
    gui.state->view()->setTabIndex(0);
    settle(800);
    shot(QStringLiteral("player_song"));

    if (!failures.isEmpty()) {
        QTextStream(stderr) << "not done: " << failures.join(QStringLiteral(", ")) << "\n";
        return 1;
    }
    return 0;
}
