#pragma once

// The program's own window as the program starts it: the state started,
// then Main.qml over it.

#include "lumora_app_state.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace lumora {

inline QQuickWindow *loadMainWindow(QQmlApplicationEngine &engine, LumoraAppState &state)
{
    state.initState();
    engine.setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(&state)}});
    engine.load(QUrl(QStringLiteral("qrc:/Lumora/Main.qml")));
    return qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
}

} // namespace lumora
