/*
 * Gives the path bar inside a popup the palette's base colour as its background. Child changes on
 * the window's content item lead to watchOverlay, which hooks an overlay once; child changes on
 * that overlay then run restyle down its whole subtree.
 */
#include "stock_dialog_look.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>

namespace lumora {

void StockDialogLook::attach(QQuickWindow *window)
{
    if (window)
        new StockDialogLook(window);
}

StockDialogLook::StockDialogLook(QQuickWindow *window)
    : QObject(window)
    , m_root(window->contentItem())
{
    // The overlay that holds the dialogs is made with the first popup.
    connect(m_root, &QQuickItem::childrenChanged, this, &StockDialogLook::watchOverlay);
    // An overlay made before this connection sends no signal for it, so the present children are
    // looked at once.
    watchOverlay();
}

void StockDialogLook::watchOverlay()
{
    for (QQuickItem *child : m_root->childItems()) {
        // childrenChanged comes again for unrelated children; without the set, the same overlay
        // would be connected twice.
        if (!child->inherits("QQuickOverlay") || m_watched.contains(child))
            continue;
        m_watched.insert(child);
        connect(child, &QQuickItem::childrenChanged, this, [child] { restyle(child); });
        restyle(child);
    }
}

void StockDialogLook::restyle(QQuickItem *item)
{
    if (item->inherits("QQuickFolderBreadcrumbBar")) {
        auto *ground = item->property("background").value<QQuickItem *>();
        auto *palette = item->property("palette").value<QObject *>();
        if (ground && palette)
            ground->setProperty("color", palette->property("base").value<QColor>());
        return;
    }
    for (QQuickItem *child : item->childItems())
        restyle(child);
}

} // namespace lumora
