#pragma once

// What the benchmarks share beside the program's own start
// (program_start.h, program_window.h): the names a peer or a preparing run
// takes, and Main.qml over a state made by hand.

#include "lumora_app_state.h"
#include "program_start.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <clocale>

namespace lumora {

// The program's names (so the settings are its own) and C numbers for
// libmpv, for runs that do not start the program itself.
inline void describeAsTheProgram()
{
    describeProgram();
    std::setlocale(LC_NUMERIC, "C");
}

inline QQuickWindow *loadMainWindow(QQmlApplicationEngine &engine, LumoraAppState &state)
{
    state.initState();
    engine.setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(&state)}});
    engine.load(QUrl(QStringLiteral("qrc:/Lumora/Main.qml")));
    return qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
}

} // namespace lumora
