/*
 * Runs the real DesktopProjectionHost and the projection screen's QML on two simulated monitors.
 * main() describes the monitors in a JSON file and selects Qt's offscreen platform before the
 * application exists. The earlier tests drive the host directly and check where its window opens,
 * how it ends and what it paints; the later ones set player properties on a ComponentWindow and
 * watch the projected window follow. The monitors are shared by the whole process, so the test
 * that unplugs one runs last.
 */
#include "component_window.h"
#include "projection_window_body.h"

#include "features/projection/desktop_projection_host.h"
#include "features/projection/projection_controller.h"
#include "features/projection/projection_window.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRasterWindow>
#include <QScreen>
#include <QTemporaryFile>

#ifdef LUMORA_HAVE_QPA
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#include <qpa/qplatformnativeinterface.h>
#pragma GCC diagnostic pop
#endif

using namespace lumora;
using test::ComponentWindow;

namespace {

// With 31 verses and the 310 s set below, each verse gets 10 s when there are no timings.
const BibleChapter kGenesis1(QStringLiteral("0001_Битие_01"), QStringLiteral("0001"), QStringLiteral("Битие"),
                             QStringLiteral("Битие 01"), QStringLiteral("Битие"), QStringLiteral("01"));

// Builds one monitor entry with its top at y = 0. Equal logical and base DPI and a pixel ratio of
// 1 keep scaling out of it, so window geometry and picture pixels can be compared directly.
QJsonObject screenConfig(const QString &name, int x, int width, int height)
{
    return {
        {QStringLiteral("name"), name},         {QStringLiteral("x"), x},           {QStringLiteral("y"), 0},
        {QStringLiteral("width"), width},       {QStringLiteral("height"), height}, {QStringLiteral("logicalDpi"), 96},
        {QStringLiteral("logicalBaseDpi"), 96}, {QStringLiteral("dpr"), 1}};
}

const QJsonObject kLaptop = screenConfig(QStringLiteral("laptop"), 0, 1280, 800);
// Starts at x = 1280, exactly where the laptop ends, so the two neither overlap nor leave a gap.
const QJsonObject kTv = screenConfig(QStringLiteral("tv"), 1280, 1920, 1080);

// Plugs screens in and out: the offscreen platform takes a new list of
// screens at run time, as a desktop does when a cable is pulled.
bool setScreens(const QJsonArray &screens)
{
#ifdef LUMORA_HAVE_QPA
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    // The platform hands out its functions as untyped pointers, so this signature must match the
    // plugin's own; the compiler cannot check it.
    auto set = reinterpret_cast<void (*)(const QJsonObject &, QPlatformNativeInterface *)>(
        native ? native->nativeResourceForIntegration("setConfiguration") : nullptr);
    // A platform without this function gives null. Returning false lets the caller skip instead of
    // calling through it.
    if (!set)
        return false;
    set(QJsonObject{{QStringLiteral("screens"), screens}}, native);
    return true;
#else
    Q_UNUSED(screens);
    return false;
#endif
}

// Finds the projection window from outside, for tests where the QML screen owns the host. Returns
// the first one among the top-level windows, or null when none is open; the caller does not own
// it.
ProjectionWindow *openProjection()
{
    for (QWindow *win : QGuiApplication::topLevelWindows()) {
        if (auto *p = qobject_cast<ProjectionWindow *>(win))
            return p;
    }
    return nullptr;
}

QScreen *screenNamed(const QString &name)
{
    for (QScreen *s : QGuiApplication::screens()) {
        if (s->name() == name)
            return s;
    }
    return nullptr;
}

// Share of the pixels in a band of the picture that are near the colour.
double share(const QImage &image, QRect band, QColor colour)
{
    int near = 0;
    int all = 0;
    for (int y = band.top(); y <= band.bottom(); y += 2) {
        // Looks at every second pixel in both directions, a quarter of the band, which is enough
        // for a share. QRect's right() and bottom() are inclusive, hence <=.
        for (int x = band.left(); x <= band.right(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            // The three channel differences are added and must stay under 60, which lets in
            // smoothed edges. White against the gold C5A059 differs by 58 + 95 + 166 = 319, so
            // text is not taken for the line.
            near += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                                + std::abs(c.blue() - colour.blue())
                            < 60
                        ? 1
                        : 0;
            ++all;
        }
    }
    // An empty band has no samples and gives 0 instead of dividing by zero.
    return all ? double(near) / all : 0;
}

} // namespace

// A desktop with a laptop screen and a television beside it: the projection
// goes on the screen that does not show the main window.
class TestProjectionDisplays : public QObject
{
    Q_OBJECT

private slots:
    void twoScreensAreThere()
    {
        // Checks the setup from main() first: if the configuration was not read, the failures
        // further down would be misleading.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QVERIFY(screenNamed(QStringLiteral("laptop")));
        QVERIFY(screenNamed(QStringLiteral("tv")));
    }

    void theOtherScreenIsTheSecondDisplay_data()
    {
        QTest::addColumn<QString>("mainOn");
        QTest::addColumn<QString>("projectedOn");
        QTest::newRow("main window on the laptop") << QStringLiteral("laptop") << QStringLiteral("tv");
        QTest::newRow("main window on the television") << QStringLiteral("tv") << QStringLiteral("laptop");
    }
    void theOtherScreenIsTheSecondDisplay()
    {
        QFETCH(QString, mainOn);
        QFETCH(QString, projectedOn);
        QRasterWindow main;
        main.setScreen(screenNamed(mainOn));
        // The offset is taken from the screen's own corner: on the television that is (1300, 20).
        // At 420 by 700 the window fits on either screen, so it belongs to just one.
        main.setGeometry(QRect(screenNamed(mainOn)->geometry().topLeft() + QPoint(20, 20), QSize(420, 700)));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCOMPARE(main.screen()->name(), mainOn);

        DesktopProjectionHost host;
        host.setMainWindow(&main);
        // Comparing with an optional tells three answers apart: yes, no, and no answer.
        QCOMPARE(host.hasSecondaryDisplay(), std::optional<bool>(true));
        QCOMPARE(host.startProjection(), std::optional<bool>(true));
        ProjectionWindow *shown = host.projectionWindow();
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QCOMPARE(shown->screen()->name(), projectedOn);
        // The full geometry, position included, must match; the right size on the wrong monitor
        // would not pass.
        QCOMPARE(shown->geometry(), screenNamed(projectedOn)->geometry());
        QVERIFY(shown->flags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(shown->visibility(), QWindow::FullScreen);

        host.stopProjection();
        QVERIFY(!host.projectionWindow());
    }

    void closingTheMainWindowEndsTheProjection()
    {
        QRasterWindow main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        DesktopProjectionHost host;
        int ended = 0;
        host.onProjectionEnded = [&ended] { ++ended; };
        host.setMainWindow(&main);
        QVERIFY(host.startProjection().value_or(false));
        // QPointer turns null when the window is destroyed. It is checked right after close() with
        // no event loop between, so the window must be gone by then, not merely hidden or waiting
        // for deletion.
        QPointer<ProjectionWindow> shown(host.projectionWindow());
        QVERIFY(shown);
        main.close();
        QVERIFY(!shown);
        // One closing must report one end, even though both the main window and the projection go
        // away.
        QCOMPARE(ended, 1);
        // Nothing keeps the program running once its window is gone.
        for (QWindow *w : QGuiApplication::topLevelWindows())
            QVERIFY(!w->isVisible());
    }

    void theProjectedPicture()
    {
        DesktopProjectionHost host;
        QVERIFY(host.startProjection().value_or(false));
        ProjectionWindow *shown = host.projectionWindow();
        QVERIFY(shown);
        host.updateVerse(QStringLiteral("Битие 1:1"), QStringLiteral("В началото Бог създаде небето и земята."), 48);
        QCOMPARE(shown->reference(), QStringLiteral("Битие 1:1"));
        const QSize size = shown->geometry().size();
        // Painted at the window's own size, so the bands below are fractions of the real screen.
        const QImage picture = shown->snapshot(size);
        // Black around, a gold line above the middle, white text under it.
        QVERIFY(share(picture, QRect(0, 0, size.width(), size.height() / 10), Qt::black) > 0.99);
        const QColor gold(0xC5, 0xA0, 0x59);
        // The line is thin, so a small share has to do: on a 1920 by 1080 screen the upper half
        // gives 960 x 270 = 259200 samples, and 0.1% of them is about 259.
        QVERIFY(share(picture, QRect(0, 0, size.width(), size.height() / 2), gold) > 0.001);
        QVERIFY(share(picture, QRect(0, size.height() / 2, size.width(), size.height() / 2), gold) < 0.0005);
        // The middle fifth, rows 432 to 647 on a screen 1080 high, where a short verse is centred.
        QVERIFY(share(picture, QRect(0, size.height() * 2 / 5, size.width(), size.height() / 5), Qt::white) > 0.005);
        QCOMPARE(shown->verseScale(size), 1.0);

        // A verse too long for the screen at this size is shrunk to fit.
        host.updateVerse(QStringLiteral("Естир 8:9"), QString(60, u'x').replace(u'x', QStringLiteral("слово ")), 100);
        // Only the drawing is scaled: verseScale() is the factor that makes the text fit the given
        // size.
        QVERIFY(shown->verseScale(size) < 1.0);
    }

    void theScreenFollowsThePlayerOnTheTelevision()
    {
        test::TestEnv env;
        ComponentWindow w;
        QVERIFY(w.show(test::kProjectionWindowBody));
        QCOMPARE(w.window->screen()->name(), QStringLiteral("laptop"));
        QTRY_VERIFY(w.shows(QStringLiteral("projectionControlView")));
        QCOMPARE(w.text(QStringLiteral("projectionStatus")), QStringLiteral("Прожектира се на ТВ"));
        // With a second display in use, the main window must stay as it was, since it holds the
        // controls.
        QVERIFY(w.window->visibility() != QWindow::FullScreen);

        auto *controller = qvariant_cast<ProjectionController *>(w.value(QStringLiteral("screen"), "controller"));
        QVERIFY(controller);
        ProjectionWindow *projected = openProjection();
        QVERIFY(projected);
        QCOMPARE(projected->screen()->name(), QStringLiteral("tv"));

        w.window->setProperty("chapter", QVariant::fromValue(kGenesis1));
        w.window->setProperty("itemId", kGenesis1.id());
        w.window->setProperty("duration", 310000.0);
        w.window->setProperty("position", 1000.0);
        // The chapter's text loads asynchronously, so the first reference is waited for; the text
        // then belongs to the same slide and is compared at once.
        QTRY_COMPARE(projected->reference(), QStringLiteral("Битие 1:1"));
        QCOMPARE(projected->verseText(), QStringLiteral("In the beginning, God created the heavens and the earth."));
        w.window->setProperty("position", 40000.0);
        // 40 s at 10 s a verse is index 4, shown as verse 5.
        QTRY_COMPARE(projected->reference(), QStringLiteral("Битие 1:5"));
        QVERIFY(w.click(QStringLiteral("fontIncrease")));
        QCOMPARE(projected->fontSize(), 52.0);

        // Watches the window through the closing click, after which the plain pointer may no
        // longer be used.
        QPointer<ProjectionWindow> watch(projected);
        QVERIFY(w.click(QStringLiteral("projectionClose")));
        QVERIFY(!watch);
    }

    // Last: it changes the screens.
    void unpluggingTheTelevisionEndsTheProjection()
    {
        test::TestEnv env;
        ComponentWindow w;
        QVERIFY(w.show(test::kProjectionWindowBody));
        QTRY_COMPARE(w.text(QStringLiteral("projectionStatus")), QStringLiteral("Прожектира се на ТВ"));
        // Held in a QPointer because the window is destroyed when its screen goes; a plain pointer
        // would dangle at the check below.
        QPointer<ProjectionWindow> projected(openProjection());
        QVERIFY(projected);
        w.window->setProperty("chapter", QVariant::fromValue(kGenesis1));
        w.window->setProperty("itemId", kGenesis1.id());
        w.window->setProperty("duration", 310000.0);
        w.window->setProperty("position", 1000.0);
        QTRY_COMPARE(projected->reference(), QStringLiteral("Битие 1:1"));

        // Skipping must come before the checks that follow, since they hold only once the
        // television is really gone.
        if (!setScreens(QJsonArray{kLaptop}))
            QSKIP("this Qt cannot change the offscreen screens at run time");
        QCOMPARE(QGuiApplication::screens().size(), 1);
        QTRY_COMPARE(w.text(QStringLiteral("projectionStatus")), QStringLiteral("Няма вторичен дисплей"));
        // The colour is checked as well as the words: the dot turns red when the projection is
        // lost.
        QCOMPARE(w.value(QStringLiteral("projectionStatusDot"), "color").value<QColor>(), QColor(0xEF, 0x53, 0x50));
        QVERIFY(!projected);
        QVERIFY(!openProjection());
        // The screen goes on following the player, now without a display.
        w.window->setProperty("position", 40000.0);
        // The card on the main window is read here because no projected window is left to ask; 40
        // s again means verse 5.
        QTRY_COMPARE(w.text(QStringLiteral("cardReference")), QStringLiteral("Битие 1:5"));
        QVERIFY(w.click(QStringLiteral("projectionClose")));
        // Closing must still be reported exactly once, although the projection had already ended
        // by itself.
        QCOMPARE(w.window->property("closes").toInt(), 1);

        // Plugged in again, the television is used at the next opening.
        QVERIFY(setScreens(QJsonArray{kLaptop, kTv}));
        // A new host stands for the next opening. It is told the main window, which is still on
        // the laptop, so the television is the free screen.
        DesktopProjectionHost host;
        host.setMainWindow(w.window);
        QCOMPARE(host.hasSecondaryDisplay(), std::optional<bool>(true));
        QCOMPARE(host.startProjection(), std::optional<bool>(true));
        QVERIFY(host.projectionWindow());
        QCOMPARE(host.projectionWindow()->screen()->name(), QStringLiteral("tv"));
    }
};

int main(int argc, char *argv[])
{
    // Two screens side by side, as the offscreen platform reads them.
    QTemporaryFile config(QDir::tempPath() + QStringLiteral("/lumora-screens-XXXXXX.json"));
    // Opening creates the file and gives it its final name, which is needed below. The object
    // lives to the end of main() and then removes the file.
    if (!config.open())
        return 1;
    config.write(QJsonDocument(QJsonObject{{QStringLiteral("screens"), QJsonArray{kLaptop, kTv}}}).toJson());
    // The platform plugin opens the file by name while this object still holds it, so buffered
    // text has to be written out first.
    config.flush();
    // Must be set before QGuiApplication is constructed, because the platform is chosen there. It
    // replaces a value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QGuiApplication app(argc, argv);
    TestProjectionDisplays test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_projection_displays.moc"
