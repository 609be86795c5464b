#pragma once

#include <QObject>
#include <QSet>

class QQuickItem;
class QQuickWindow;

namespace lumora {

// Qt Quick's own file and folder dialogs draw their path bar (the row of
// folder names at the top) on a fixed white ground, whatever the palette; in
// the window's dark palette its white folder names would vanish. Watching
// the window's overlay, this gives that bar the palette's field colour each
// time such a dialog comes up.
class StockDialogLook : public QObject
{
    Q_OBJECT

public:
    // Lives as long as the window.
    static void attach(QQuickWindow *window);

private:
    explicit StockDialogLook(QQuickWindow *window);
    void watchOverlay();
    static void restyle(QQuickItem *item);

    QQuickItem *m_root;
    QSet<QQuickItem *> m_watched;
};

} // namespace lumora
