#pragma once

// The real window for GUI tests: hermetic folders, the real services (the
// handler on libmpv's null output), the real LumoraAppState, and Main.qml loaded as the
// program loads it. Include once per test executable.

#include "app_services.h"
#include "audio/audio_handler.h"
#include "lumora_app_state.h"
#include "test_env.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

namespace lumora::test {

// Tests that pick items themselves start without the session start, whose
// background refresh would restore the saved item over their pick.
constexpr bool kByHand = false;

class GuiHarness
{
public:
    // With start = false the session is not started (no lists, no restore),
    // for tests that set the state up by hand.
    explicit GuiHarness(bool start = true)
    {
        // Never the real service: a closed loopback port unless a test set one.
        if (!qEnvironmentVariableIsSet("LUMORA_PCLOUD_API"))
            qputenv("LUMORA_PCLOUD_API", "http://127.0.0.1:9");
        services = std::make_unique<AppServices>();
        handler = &services->handler();
        state = std::make_unique<LumoraAppState>(*services);
        if (start) {
            QSignalSpy started(state.get(), &LumoraAppState::startFinished);
            state->initState();
            if (!state->started())
                started.wait(10000);
        }
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(state.get())}});
        engine->load(QUrl(QStringLiteral("qrc:/Lumora/Main.qml")));
        if (!engine->rootObjects().isEmpty())
            window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        if (window) {
            window->show();
            exposed = QTest::qWaitForWindowExposed(window);
        }
    }

    ~GuiHarness()
    {
        engine.reset();
        state.reset();
        services.reset();
    }

    template <typename T = QQuickItem> T *find(const QString &objectName) const
    {
        return window ? window->findChild<T *>(objectName) : nullptr;
    }

    // Saves what the window shows now.
    bool grab(const QString &path) const { return window && window->grabWindow().save(path); }

    TestEnv env;
    std::unique_ptr<AppServices> services;
    BibleAudioHandler *handler = nullptr;
    std::unique_ptr<LumoraAppState> state;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    bool exposed = false;
};

} // namespace lumora::test
