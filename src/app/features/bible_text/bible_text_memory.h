#pragma once

#include "features/bible_text/bible_text_controller.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace lumora {

// What of the Bible text screen outlives the screen while the window builds
// its layout anew (a window grown to the television size and back): the
// search with its hits, and the screen's own view of it (the search bar open
// with its text, following, the places the lists were scrolled to). The
// screen built next takes it up once. The window forgets it as soon as the
// text is no longer wanted, so a text closed meanwhile opens afresh.
class BibleTextMemory : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of WindowState")
    Q_PROPERTY(bool held READ held NOTIFY heldChanged)

public:
    using QObject::QObject;

    bool held() const { return m_search.has_value(); }

    // The controller's search and the screen's view, as the screen goes.
    Q_INVOKABLE void hold(lumora::BibleTextController *controller, const QVariantMap &view);
    // Hands the search held to the controller of the screen built anew and
    // forgets it; gives the view held, or nothing when none is.
    Q_INVOKABLE QVariantMap takeInto(lumora::BibleTextController *controller);
    void forget();

signals:
    void heldChanged();

private:
    std::optional<BibleTextController::SearchState> m_search;
    QVariantMap m_view;
};

} // namespace lumora
