// Where the main window opens: the usual size made short enough for small
// screens, a stored place used only while it is still on a screen, and the
// place kept in the real settings file from one run to the next.

#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "test_env.h"
#include "window_placement.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

using namespace lumora;

// The rules for placing a window are tested first as plain geometry, with made-up screens passed
// to WindowPlacement. The later tests go through SettingsStore inside a TestEnv, partly with real
// windows that are resized, maximised or minimised while a WindowPlacement is attached. Where a
// value must survive a run, one store writes it and is destroyed before a second one reads it
// back. The tests with real windows take their places from the primary screen or from the window
// itself, so they do not depend on one screen size.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void defaultFitsTheScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("size");
        // The usual size is 420 by 860, and the height is cut to leave 48 pixels of the available
        // area: 740 - 48 = 692 and 800 - 48 = 752. On the tiny screen 500 - 48 = 452 would be too
        // low, so 480 is kept, and the width shrinks to the 400 there is.
        QTest::newRow("full HD") << QRect(0, 0, 1920, 1040) << QSize(420, 860);
        QTest::newRow("768 high, panel at the top") << QRect(0, 28, 1366, 740) << QSize(420, 692);
        QTest::newRow("800 high") << QRect(0, 0, 1280, 800) << QSize(420, 752);
        QTest::newRow("tiny screen") << QRect(0, 0, 400, 500) << QSize(400, 480);
    }
    void defaultFitsTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QSize, size);
        const QRect r = WindowPlacement::defaultGeometry(available);
        QCOMPARE(r.size(), size);
        // The area may not start at 0, as with the panel at the top, so a position worked out from
        // the size alone would fail here.
        QVERIFY(available.contains(r));
        // One pixel is allowed because QRect::center() rounds to whole pixels, and even and odd
        // widths round differently.
        QVERIFY(std::abs(r.center().x() - available.center().x()) <= 1);
    }

    void storedPlaceOnlyWhileOnAScreen_data()
    {
        // Two screens side by side, the second starting at x = 1920 and lower than the first. A
        // height that the first can hold may therefore be too much for the second.
        const QList<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 768)};
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("expected"); // null: the default is used
        QTest::newRow("on the first screen") << two << QRect(100, 50, 500, 900) << QRect(100, 50, 500, 900);
        QTest::newRow("on the second screen") << two << QRect(2000, 10, 420, 700) << QRect(2000, 10, 420, 700);
        // Made to fit, it is placed whole on its screen, with the room for
        // the frame that the usual size leaves.
        QTest::newRow("too tall for the second: made shorter, whole on it")
            << two << QRect(2000, 10, 420, 1000) << QRect(2000, 24, 420, 720);
        // The height becomes 768 - 48 = 720, with half of the 48 above it, so y is 24. The width
        // is cut to the full 1366, which leaves x = 0 as the one place where it fits.
        QTest::newRow("wider and taller than the screen")
            << QList<QRect>{QRect(0, 0, 1366, 768)} << QRect(600, 300, 1600, 1000) << QRect(0, 24, 1366, 720);
        // The width of 1000 fits and is kept, but at x = 600 it would end beyond the edge. It
        // moves left to 1366 - 1000 = 366.
        QTest::newRow("too tall, and beyond the right edge")
            << QList<QRect>{QRect(0, 0, 1366, 768)} << QRect(600, 300, 1000, 900) << QRect(366, 24, 1000, 720);
        // 1440 - 48 = 1392. The height is limited by the screen and not by the usual 860.
        QTest::newRow("taller than a big screen: as tall as it can show")
            << QList<QRect>{QRect(0, 0, 2560, 1440)} << QRect(100, 100, 800, 1600) << QRect(100, 24, 800, 1392);
        // From x = 1800 the window has 120 pixels of its width on the first screen and 300 on the
        // second, so the second decides: 768 - 48 = 720 high, moved right to start at 1920.
        QTest::newRow("mostly on the shorter second screen: made to fit that one")
            << two << QRect(1800, 0, 420, 1000) << QRect(1920, 24, 420, 720);
        // This one lies across both screens and reaches below them, from y = 600 to 1300. It stays
        // as it was, because a place is corrected when the size has to change, not for overhanging
        // an edge.
        QTest::newRow("a size the screen holds keeps its place")
            << two << QRect(1700, 600, 420, 700) << QRect(1700, 600, 420, 700);
        QTest::newRow("screen gone") << QList<QRect>{QRect(0, 0, 1920, 1080)} << QRect(2000, 10, 420, 700) << QRect();
        // The lowest 200 pixels would still be visible, but the top edge is out of reach, and
        // without a title bar the window could not be dragged back.
        QTest::newRow("title bar above every screen") << two << QRect(100, -500, 420, 700) << QRect();
        // From x = -400 with a width of 420, just 20 pixels are on the screen, too few to count as
        // being there.
        QTest::newRow("only a sliver on screen") << two << QRect(-400, 100, 420, 700) << QRect();
        QTest::newRow("empty size") << two << QRect(100, 100, 0, 0) << QRect();
    }
    void storedPlaceOnlyWhileOnAScreen()
    {
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, stored);
        QFETCH(QRect, expected);
        const std::optional<QRect> r = WindowPlacement::restoredGeometry(stored, screens);
        // Checks both directions: a null expectation must give no value, and a real one must give
        // a value. It also guards the dereference below.
        QCOMPARE(r.has_value(), !expected.isNull());
        if (r)
            QCOMPARE(*r, expected);
    }

    void placeSurvivesInTheSettingsFile()
    {
        // The environment has to exist before the first SettingsStore is opened. The load below
        // finding nothing shows that the test starts from empty settings.
        test::TestEnv env;
        QRect placed;
        {
            SettingsStore prefs;
            QVERIFY(!WindowPlacement::load(prefs));
            QQuickWindow window;
            window.setGeometry(QRect(140, 90, 480, 700));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            WindowPlacement placement(&window, prefs);
            // Resized after the placement was attached, so storing the size the window had at that
            // moment, 480 by 700, would fail.
            window.resize(510, 720);
            QTRY_COMPARE(window.size(), QSize(510, 720));
            // Taken from the window and not written out, since the platform may have put it
            // somewhere other than asked.
            placed = window.geometry();
            placement.store();
        }
        // The first store, the window and the placement are gone by now, so the value has to come
        // from what was written.
        SettingsStore reopened;
        const std::optional<QRect> loaded = WindowPlacement::load(reopened);
        QVERIFY(loaded);
        QCOMPARE(*loaded, placed);
    }

    // A television host's window fills its screen; a desktop window gets a
    // place on the screen, whatever was stored, and when it was maximised
    // it is made hidden there, for the placement to show it maximised.
    void initialPropertiesByHost_data()
    {
        // The real screen is used because initialProperties() is given no list of screens to work
        // with.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect onScreen(available.topLeft() + QPoint(30, 20), QSize(400, 500));
        QTest::addColumn<bool>("tvHost");
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QRect>("place"); // null: not checked beyond lying on the screen
        QTest::newRow("television host") << true << QRect(10, 10, 400, 700) << false << false << QRect();
        QTest::newRow("television host, maximised on a desktop before") << true << onScreen << true << false << QRect();
        QTest::newRow("desktop, nothing stored") << false << QRect() << false << false << QRect();
        QTest::newRow("desktop, stored off every screen")
            << false << QRect(-50000, -50000, 400, 700) << false << false << QRect();
        QTest::newRow("desktop, stored on the screen") << false << onScreen << false << false << onScreen;
        QTest::newRow("desktop, maximised") << false << onScreen << true << true << onScreen;
        QTest::newRow("desktop, maximised, place off every screen")
            << false << QRect(-50000, -50000, 400, 700) << true << true << QRect();
    }
    void initialPropertiesByHost()
    {
        QFETCH(bool, tvHost);
        QFETCH(QRect, stored);
        QFETCH(bool, maximized);
        QFETCH(bool, hidden);
        QFETCH(QRect, place);
        test::TestEnv env;
        SettingsStore prefs;
        // QRect() is not valid, so the rows with nothing stored leave the keys out altogether,
        // which is different from storing an empty place.
        if (stored.isValid())
            WindowPlacement::save(prefs, stored);
        WindowPlacement::saveMaximized(prefs, maximized);
        const QVariantMap props = WindowPlacement::initialProperties(prefs, tvHost);
        // A missing visibility converts to the enum's zero value, Hidden, which is not FullScreen.
        // Desktop rows therefore pass with the key left out.
        QCOMPARE(props.value(QStringLiteral("visibility")).value<QWindow::Visibility>() == QWindow::FullScreen, tvHost);
        // Left out, visible counts as true, so the key matters just for the window that is to be
        // made hidden.
        QCOMPARE(props.value(QStringLiteral("visible"), true).toBool(), !hidden);
        QCOMPARE(props.contains(QStringLiteral("width")), !tvHost);
        if (!tvHost) {
            // On a desktop the place must lie on the screen even when the row gives no exact one.
            // That covers the places stored far off every screen.
            const QRect r(props.value(QStringLiteral("x")).toInt(), props.value(QStringLiteral("y")).toInt(),
                          props.value(QStringLiteral("width")).toInt(), props.value(QStringLiteral("height")).toInt());
            QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(r));
            if (!place.isNull())
                QCOMPARE(r, place);
        }
    }

    // Whether the window comes back maximised: what the user left it as,
    // with a full screen (the projection, F11) or a minimised window
    // counting as what it was before. The ordinary place is kept for the
    // return from maximised.
    void maximisedStateSurvivesInTheSettingsFile_data()
    {
        QTest::addColumn<bool>("openedMaximized"); // as a start with the state stored does
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("maximized");
        const auto steps = [](std::initializer_list<const char *> list) {
            QStringList out;
            for (const char *s : list)
                out << QString::fromLatin1(s);
            return out;
        };
        QTest::newRow("left ordinary") << false << QStringList{} << false;
        QTest::newRow("maximised") << false << steps({"maximize"}) << true;
        QTest::newRow("maximised, then back") << false << steps({"maximize", "normal"}) << false;
        QTest::newRow("full screen from an ordinary window") << false << steps({"full"}) << false;
        // Full screen is a passing state, so it takes over what was there before it: maximised
        // here, ordinary in the row above. Leaving it for a definite state, as in the next two
        // rows, replaces that memory.
        QTest::newRow("full screen from a maximised window") << false << steps({"maximize", "full"}) << true;
        QTest::newRow("full screen left to ordinary") << false << steps({"maximize", "full", "normal"}) << false;
        QTest::newRow("full screen left to maximised") << false << steps({"full", "maximize"}) << true;
        QTest::newRow("minimised from maximised") << false << steps({"maximize", "minimize"}) << true;
        QTest::newRow("minimised from ordinary") << false << steps({"minimize"}) << false;
        QTest::newRow("opened maximised, left so") << true << QStringList{} << true;
        QTest::newRow("opened maximised, full screen") << true << steps({"full"}) << true;
        QTest::newRow("opened maximised, full screen left ordinary") << true << steps({"full", "normal"}) << false;
    }
    void maximisedStateSurvivesInTheSettingsFile()
    {
        QFETCH(bool, openedMaximized);
        QFETCH(QStringList, steps);
        QFETCH(bool, maximized);
        test::TestEnv env;
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // Offset from the corner of the screen, so that it differs from a maximised or full-screen
        // geometry and a mix-up would be seen at the end.
        const QRect ordinary(available.topLeft() + QPoint(40, 30), QSize(420, 500));
        {
            SettingsStore prefs;
            WindowPlacement::save(prefs, ordinary);
            QQuickWindow window;
            window.setGeometry(ordinary);
            // Left maximised last time, the window is made hidden and the
            // placement shows it; else it is shown before.
            WindowPlacement::saveMaximized(prefs, openedMaximized || !maximized);
            // For a window not opened maximised, the flag just saved is the opposite of the
            // expected result. A store() that wrote nothing would leave the wrong value and fail.
            if (!openedMaximized)
                window.show();
            WindowPlacement placement(&window, prefs);
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Some rows have the flag stored as true but show the window before the placement is
            // made. Such a window must stay as it is: the placement maximises the one that was
            // still hidden.
            QCOMPARE(window.windowStates().testFlag(Qt::WindowMaximized), openedMaximized);
            for (const QString &step : steps) {
                if (step == QLatin1String("maximize")) {
                    window.showMaximized();
                    // Waiting after each step lets the placement see the states one by one. Here
                    // and for "normal" the state must match exactly, while full screen and
                    // minimised are tested as flags, since the maximised flag may stay set beside
                    // them.
                    QTRY_COMPARE(window.windowStates(), Qt::WindowMaximized);
                } else if (step == QLatin1String("normal")) {
                    window.showNormal();
                    QTRY_COMPARE(window.windowStates(), Qt::WindowNoState);
                } else if (step == QLatin1String("full")) {
                    window.showFullScreen();
                    QTRY_VERIFY(window.windowStates().testFlag(Qt::WindowFullScreen));
                } else if (step == QLatin1String("minimize")) {
                    window.showMinimized();
                    QTRY_VERIFY(window.windowStates().testFlag(Qt::WindowMinimized));
                }
            }
            placement.store();
        }
        SettingsStore reopened;
        QCOMPARE(WindowPlacement::loadMaximized(reopened), maximized);
        const std::optional<QRect> loaded = WindowPlacement::load(reopened);
        QVERIFY(loaded);
        // The ordinary place must come through the maximised and full-screen steps unchanged. Had
        // the large geometry been saved over it, leaving maximised would have no smaller size to
        // return to.
        QCOMPARE(*loaded, ordinary);
    }

    // A hand-edited file: a value that no window has reads as nothing stored.
    void absurdStoredValuesAreIgnored()
    {
        test::TestEnv env;
        SettingsStore prefs;
        // A valid place is stored and read first, so the failures below come from the one key that
        // is changed.
        WindowPlacement::save(prefs, QRect(10, 10, 400, 700));
        QVERIFY(WindowPlacement::load(prefs));
        // This is 8589934592, beyond a 32-bit int, and the LL suffix keeps the multiplication
        // itself from overflowing. Cut down to 32 bits it would be 0, so it has to be refused
        // without passing as a normal number.
        prefs.setInt(SettingsKeys::windowWidth, 2147483648LL * 4);
        QVERIFY(!WindowPlacement::load(prefs));
        // With one of the values missing the rest are no use, and the place as a whole reads as
        // not stored.
        prefs.remove(SettingsKeys::windowWidth);
        QVERIFY(!WindowPlacement::load(prefs));
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "test_window_placement.moc"
