#pragma once

// Main.qml loaded as the program loads it, over the real window state on
// test engines (tests/app/app_fixture.h), playing the second of the Bible
// items. Include once per test executable (it imports the QML module).

#include "../app/app_fixture.h"
#include "state/playback_controller.h"
#include "wait.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

namespace lumora::test {

struct FixtureWindow
{
    explicit FixtureWindow(const ChapterList &bible, const ChapterList &worship = {})
        : app(bible, worship)
    {
    }

    // Opens the window (at `size` when given) and plays the second Bible
    // item at 30 s of 60.
    bool open(QSize size = {})
    {
        if (!app.start() || !app.settle())
            return false;
        engine.setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(app.state.get())}});
        engine.load(QUrl(QStringLiteral("qrc:/Lumora/Main.qml")));
        window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        if (!window)
            return false;
        if (size.isValid())
            window->resize(size);
        window->show();
        window->requestActivate();
        if (!QTest::qWaitForWindowExposed(window))
            return false;
        wait(app.playback().selectChapter(1, PlaybackSource::bible));
        if (!QTest::qWaitFor([this] { return app.playback().isPlaying(); }, 10000))
            return false;
        app.mainEngine->reportDuration(60000);
        app.mainEngine->reportPosition(30000);
        return true;
    }

    // Without text: the test library has none for the media keys.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::sendKeyEvent(QTest::Press, window, Qt::Key(key), QString(), modifiers);
        QTest::sendKeyEvent(QTest::Release, window, Qt::Key(key), QString(), modifiers);
    }

    AppFixture app;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};

} // namespace lumora::test
