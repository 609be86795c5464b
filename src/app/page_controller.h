#pragma once

#include "lumora_app_state.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// What a page's controller shares: the window's state, handed in from QML,
// and following it. A controller listens to the state from attach(), and the
// listening ends by itself when another state (or none) is handed in.
class PageController : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(lumora::LumoraAppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)

public:
    using QObject::QObject;

    LumoraAppState *appState() const { return m_state; }
    void setAppState(LumoraAppState *state);

signals:
    void appStateChanged();

protected:
    // The state was handed in: connect to it and read what the page shows.
    virtual void attach(LumoraAppState &state) = 0;
    // The state is about to be replaced: drop connections to its parts and
    // services (those to the state itself are dropped already).
    virtual void detach(LumoraAppState &) { }

    QPointer<LumoraAppState> m_state;
};

} // namespace lumora
