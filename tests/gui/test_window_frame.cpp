#include "gui_harness.h"

using namespace lumora;

// The window opens on the real state, titled and coloured as the program is.
class TestWindowFrame : public QObject
{
    Q_OBJECT

private slots:
    void opensTitledWithThePageBackground()
    {
        test::GuiHarness gui;
        QVERIFY(gui.window);
        QCOMPARE(gui.window->title(), QStringLiteral("Lumora"));
        QCOMPARE(gui.window->color(), QColor(0x02, 0x06, 0x17));
        // The first start shows the tutorial over everything; without it the
        // page background shows at the corner of the see-through top bar.
        gui.state->view()->setShowTutorial(false);
        const QImage frame = gui.window->grabWindow();
        QVERIFY(!frame.isNull());
        QCOMPARE(QColor(frame.pixel(2, 2)), QColor(0x02, 0x06, 0x17));
    }
};

QTEST_MAIN(TestWindowFrame)
#include "test_window_frame.moc"
