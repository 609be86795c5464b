#pragma once

// The program's own window as the program starts it: the state started,
// then Main.qml over it.

#include "app_services.h"
#include "audio/mpv_engine.h"
#include "first_frame.h"
#include "font_warmup.h"
#include "lumora_app_state.h"
#include "platform/heap_keeper.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <clocale>

namespace lumora {

// What the program's entry point does before its application object.
inline void prepareProcessAsTheProgram()
{
    HeapKeeper::limitArenas();
    warmFontConfiguration();
}

// What it does right after: its names (so the settings are its own) and C
// numbers for libmpv.
inline void describeAsTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("lumora"));
    QCoreApplication::setOrganizationName(QStringLiteral("lumora"));
    std::setlocale(LC_NUMERIC, "C");
}

inline QQuickWindow *loadMainWindow(QQmlApplicationEngine &engine, LumoraAppState &state)
{
    state.initState();
    engine.setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(&state)}});
    engine.load(QUrl(QStringLiteral("qrc:/Lumora/Main.qml")));
    return qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
}

// The program's own start as its entry point makes it: the services (their
// players held until the first frame), the state, the window.
class ProgramWindow
{
public:
    ProgramWindow()
    {
        window = loadMainWindow(engine, state);
        releasePlayersAtFirstFrame(window);
    }

private:
    struct HeldPlayers
    {
        HeldPlayers() { MpvEngine::holdStarts(); }
    } m_held;

public:
    AppServices services;
    LumoraAppState state{services};
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};

} // namespace lumora
