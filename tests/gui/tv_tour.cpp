// Renders the television layout at 1920x1080 into PNG files for review:
//   tv_tour <output folder>
// Run it through scripts/screenshots (under Xvfb).

#include "gui_harness.h"
#include "tour.h"
#include "window_driver.h"

#include <QDir>
#include <QGuiApplication>

using namespace lumora;
using namespace lumora::test;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = tourFolder(argc, argv);
    keepOffline();
    GuiHarness gui(false);
    if (!prepareTourWindow(gui, QSize(1920, 1080)))
        return 1;
    Tour tour(gui, out, QStringLiteral("tv_"));

    // Genesis 2 at 41 s of 60: by the share of time, verse 18 of 25.
    playItem(gui, 1, PlaybackSource::bible);
    gui.state->playback()->seekTo(41'000);
    settle(1500);
    tour.shot(QStringLiteral("player_verse"));

    // The focus on a sidebar item, then inside the library.
    tour.key(Qt::Key_Left); // also the previous chapter
    tour.key(Qt::Key_Down);
    tour.shot(QStringLiteral("sidebar_focus"));
    tour.key(Qt::Key_Select);
    tour.key(Qt::Key_Down);
    tour.key(Qt::Key_Down);
    tour.shot(QStringLiteral("library_focus"));

    // Back to the sidebar: Left until nothing in the page lies further left.
    const auto toSidebarItem = [&tour] {
        for (int i = 0; i < 4; ++i)
            tour.key(Qt::Key_Left);
        tour.key(Qt::Key_Down);
        tour.key(Qt::Key_Select);
    };
    toSidebarItem();
    tour.shot(QStringLiteral("favorites"));
    toSidebarItem();
    tour.key(Qt::Key_Down);
    tour.shot(QStringLiteral("settings_focus"));

    // The dialogs a remote opens from the settings: each opens on Select,
    // and Escape gives the keys back to its row.
    tour.key(Qt::Key_Up);
    tour.key(Qt::Key_Select);
    tour.key(Qt::Key_Down);
    tour.key(Qt::Key_Down);
    tour.shot(QStringLiteral("sleep_timer_dialog"));
    tour.closePopups();
    tour.key(Qt::Key_Down);
    tour.key(Qt::Key_Select);
    tour.key(Qt::Key_Right);
    tour.key(Qt::Key_Right);
    tour.key(Qt::Key_Down);
    tour.shot(QStringLiteral("speed_dialog"));
    tour.closePopups();
    tour.shot(QStringLiteral("settings_after_dialog"));
    // The history: this month's listening, one day's rows.
    const QDateTime now = QDateTime::currentDateTime();
    addHistoryRow(gui.services->db(), QStringLiteral("Битие 02"), QStringLiteral("01_Битие"), 41, now);
    addHistoryRow(gui.services->db(), QStringLiteral("Битие 01"), QStringLiteral("01_Битие"), 1290, now.addSecs(-600));
    addHistoryRow(gui.services->db(), QStringLiteral("Велик си Ти"), QStringLiteral("Хваление"), 75, now.addDays(-3));
    // Past the loop mode to the alternating, then on to the history.
    tour.key(Qt::Key_Down);
    tour.key(Qt::Key_Down);
    tour.key(Qt::Key_Select);
    tour.key(Qt::Key_Select);
    tour.key(Qt::Key_Down);
    tour.shot(QStringLiteral("alternate_dialog"));
    tour.closePopups();
    tour.key(Qt::Key_Down);
    tour.key(Qt::Key_Down);
    tour.key(Qt::Key_Select);
    tour.shot(QStringLiteral("history_calendar"));
    tour.key(Qt::Key_Select);
    tour.key(Qt::Key_Down);
    tour.shot(QStringLiteral("history_day"));
    tour.closePopups();

    playItem(gui, 0, PlaybackSource::worship);
    gui.state->view()->setTabIndex(0);
    settle(800);
    tour.shot(QStringLiteral("player_song"));
    return tour.finish();
}
