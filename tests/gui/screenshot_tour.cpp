// Renders every screen of the main window into PNG files for review:
//   screenshot_tour <output folder>
// Run it through scripts/screenshots (under Xvfb, so the blur renders).

#include "gui_harness.h"
#include "window_driver.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTextStream>

using namespace lumora;
using namespace lumora::test;

namespace {

// Walks one window through waits, clicks and pictures, and collects the names of failed steps
// instead of stopping, so one run reports them together and main turns a non-empty list into exit
// code 1. The harness is held by reference and must outlive the tour.
class Tour
{
public:
    Tour(GuiHarness &gui, QString dir)
        : m_gui(gui)
        , m_dir(std::move(dir))
    {
    }

    void shot(const QString &name)
    {
        settle(600);
        const QString path = m_dir + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!m_gui.grab(path))
            m_failures.append(name);
        QTextStream(stdout) << path << "\n";
    }
    void click(const QString &objectName)
    {
        // A missed click is only noted and the tour goes on, so later pictures may show the wrong
        // screen: look at the first entry in the list first. The prefix tells a click from a
        // picture of the same name.
        if (!tap(m_gui, objectName))
            m_failures.append(QStringLiteral("click ") + objectName);
        settle(350);
    }
    void closePopups()
    {
        // Sent between dialogs, so that the next click reaches the tile underneath and not a popup
        // still lying over it.
        QTest::keyClick(m_gui.window, Qt::Key_Escape);
        settle(300);
    }
    const QStringList &failures() const { return m_failures; }

private:
    GuiHarness &m_gui;
    QString m_dir;
    QStringList m_failures;
};

} // namespace

int main(int argc, char *argv[])
{
    // Created before the arguments are read: Qt takes its own options, such as -platform, out of
    // argv, which leaves the output folder at argv[1].
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);
    keepOffline();

    GuiHarness gui(false);
    if (!gui.window) {
        QTextStream(stderr) << "the window did not load\n";
        return 1;
    }
    gui.window->resize(420, 860);
    useFixtureLibrary(gui);
    Tour tour(gui, out);

    // The first start: five tutorial pages.
    gui.state->view()->setShowTutorial(true);
    // Five pictures need four clicks between them, so page 5 is taken without one; the click after
    // the loop then leaves the tutorial for the player.
    for (int page = 1; page <= 5; ++page) {
        tour.shot(QStringLiteral("tutorial_%1").arg(page));
        if (page < 5)
            tour.click(QStringLiteral("tutorialRight"));
    }
    tour.click(QStringLiteral("tutorialRight"));

    tour.shot(QStringLiteral("player_nothing"));

    playItem(gui, 1, PlaybackSource::bible);
    gui.state->playback()->seekTo(41'000);
    settle(1500);
    tour.shot(QStringLiteral("player_bible"));

    // The chapter's text over the window, following the player.
    tour.click(QStringLiteral("textTile"));
    tour.shot(QStringLiteral("window_bible_text"));
    tour.click(QStringLiteral("closeTextButton"));

    // The dialogs, over the Bible chapter.
    gui.state->sleep()->setMinutes(30);
    tour.click(QStringLiteral("timerTile"));
    tour.shot(QStringLiteral("dialog_sleep_timer"));
    tour.click(QStringLiteral("sleepTabChapters"));
    tour.shot(QStringLiteral("dialog_sleep_timer_chapters"));
    tour.closePopups();
    tour.click(QStringLiteral("speedLabel"));
    tour.click(QStringLiteral("speedChip_x1.25"));
    tour.shot(QStringLiteral("dialog_speed"));
    tour.closePopups();
    gui.state->playback()->setAltEnabled(true);
    tour.click(QStringLiteral("alternateTile"));
    tour.shot(QStringLiteral("dialog_alternate"));
    tour.closePopups();
    tour.click(QStringLiteral("infoTile"));
    tour.shot(QStringLiteral("dialog_info"));
    tour.closePopups();
    tour.click(QStringLiteral("menuButton"));
    tour.shot(QStringLiteral("menu"));
    // The entry belongs to the open menu, so the menu is not closed with Escape before this click.
    tour.click(QStringLiteral("menu_help"));
    tour.shot(QStringLiteral("dialog_help"));
    tour.closePopups();

    // One clock reading serves the rows and the day clicked below, so they agree even around
    // midnight: at 00:10 the row from 1800 s ago falls on the day before, and that day is clicked.
    const QDateTime now = QDateTime::currentDateTime();
    addHistoryRow(gui.services->db(), QStringLiteral("Битие 01"), QStringLiteral("01_Битие"), 3725.9,
                  now.addSecs(-3600));
    addHistoryRow(gui.services->db(), QStringLiteral("Велик си Ти"), QStringLiteral("Хваление"), 95,
                  now.addSecs(-1800));
    addHistoryRow(gui.services->db(), QStringLiteral("Изтрита песен"), QStringLiteral("Стари"), 12, now.addDays(-3));
    tour.click(QStringLiteral("historyTile"));
    tour.shot(QStringLiteral("dialog_history_calendar"));
    // The day carries no leading zero: the 5th gives historyDay_5.
    tour.click(QStringLiteral("historyDay_") + QString::number(now.addSecs(-1800).date().day()));
    tour.shot(QStringLiteral("dialog_history_day"));
    tour.closePopups();

    playItem(gui, 0, PlaybackSource::worship);
    // Clears the 30 minutes set for the sleep dialog before the chapter count is set.
    gui.state->sleep()->setMinutes(0);
    gui.state->sleep()->setChapters(2);
    tour.shot(QStringLiteral("player_worship"));

    tour.click(QStringLiteral("searchButton"));
    tour.shot(QStringLiteral("search"));
    tour.click(QStringLiteral("navHome"));
    tour.click(QStringLiteral("navLike"));
    tour.shot(QStringLiteral("favorite_saved"));

    // Checked only here, so the pictures that worked are already written when the run fails.
    if (!tour.failures().isEmpty()) {
        QTextStream(stderr) << "not done: " << tour.failures().join(QStringLiteral(", ")) << "\n";
        return 1;
    }
    return 0;
}
