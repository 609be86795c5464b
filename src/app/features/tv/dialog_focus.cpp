/*
 * Moves key focus into a popup when it opens on a television and gives it back to the opener when
 * it closes. aboutToShow notes the opener, sets the scope for the arrows and installs the key
 * filter; opened enters the dialog; closed restores the focus. Alongside, updateFocused works out
 * which control should carry the focus frame, running again when the window's focus item or that
 * item's visualFocus changes.
 */
#include "dialog_focus.h"

#include "platform/device_type.h"

#include <QKeyEvent>

namespace lumora {

namespace {

// A control shows its focus mark only for focus that came by keys; items
// that are no controls have no such notion.
bool keyFocused(const QQuickItem *item)
{
    const QVariant visual = item->property("visualFocus");
    // An invalid value means the item has no such property, and it then counts as focused by keys.
    return !visual.isValid() || visual.toBool();
}

bool canTakeFocus(QQuickItem *item, QQuickItem *scope)
{
    return item && item->activeFocusOnTab() && item->isVisible() && item->isEnabled()
           && DirectionalFocus::contains(scope, item);
}

} // namespace

DialogFocus::DialogFocus(QObject *parent)
    : QObject(parent)
{
}

DialogFocus::~DialogFocus()
{
    if (m_filtered)
        m_filtered->removeEventFilter(this);
}

void DialogFocus::setPopup(QObject *popup)
{
    if (popup == m_popup)
        return;
    // The old popup's connections go first, so a replaced popup no longer drives these slots.
    for (const QMetaObject::Connection &c : std::as_const(m_popupConnections))
        disconnect(c);
    m_popupConnections.clear();
    m_popup = popup;
    if (m_popup) {
        // The popup is known only as a QObject, so signals and slots are matched by name at run
        // time. Renaming one of the slots would still compile but break the link.
        m_popupConnections = {
            connect(m_popup, SIGNAL(aboutToShow()), this, SLOT(aboutToShow())),
            connect(m_popup, SIGNAL(opened()), this, SLOT(opened())),
            connect(m_popup, SIGNAL(closed()), this, SLOT(closed())),
        };
    }
    emit popupChanged();
}

void DialogFocus::setInitialControl(QQuickItem *item)
{
    if (item == m_initial)
        return;
    m_initial = item;
    emit initialControlChanged();
}

QQuickItem *DialogFocus::popupItem() const
{
    // The dialog's parts (header, content, footer) all lie in its own item.
    auto *content = m_popup ? m_popup->property("contentItem").value<QQuickItem *>() : nullptr;
    return content ? content->parentItem() : nullptr;
}

void DialogFocus::watchWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    disconnect(m_windowConnection);
    m_window = window;
    if (m_window)
        m_windowConnection = connect(m_window, &QQuickWindow::activeFocusItemChanged, this,
                                     &DialogFocus::updateFocused);
}

void DialogFocus::aboutToShow()
{
    QQuickItem *item = popupItem();
    if (!item)
        return;
    // The filter stays on the item between openings and moves only when the popup's item is a
    // different one.
    if (item != m_filtered) {
        if (m_filtered)
            m_filtered->removeEventFilter(this);
        m_filtered = item;
        item->installEventFilter(this);
    }
    m_arrows.setScope(item);
    watchWindow(item->window());
    // Read before the dialog takes the focus; by the time of opened it may already lie inside.
    QQuickItem *focused = m_window ? m_window->activeFocusItem() : nullptr;
    if (focused && !DirectionalFocus::contains(item, focused)) {
        m_opener = focused;
        // The reason is kept for the way back: an opener reached by keys gets its focus mark
        // again, one reached by mouse or touch does not.
        m_openerReason = focused->activeFocusOnTab() && keyFocused(focused) ? Qt::TabFocusReason : Qt::OtherFocusReason;
    } else {
        m_opener = nullptr;
    }
}

void DialogFocus::opened()
{
    QQuickItem *item = popupItem();
    if (item)
        watchWindow(item->window());
    // Elsewhere the focus is left where the popup put it, and no control is marked unasked.
    if (m_window && DeviceInfo::isTV(QSizeF(m_window->width(), m_window->height())))
        enter(m_initial);
    updateFocused();
}

void DialogFocus::closed()
{
    // The opener may have gone meanwhile (a page that left), or be out of
    // sight; the window's own focus then stands.
    QQuickItem *opener = m_opener;
    m_opener = nullptr;
    // An opener that has moved to another window is passed over as well.
    if (opener && opener->window() == m_window && opener->isVisible() && opener->isEnabled())
        opener->forceActiveFocus(m_openerReason);
    updateFocused();
}

void DialogFocus::focusControl(QQuickItem *item)
{
    if (!item)
        return;
    // The Tab reason makes a control report visualFocus, which updateFocused needs before it
    // frames the control.
    item->forceActiveFocus(Qt::TabFocusReason);
    DirectionalFocus::reveal(item);
}

void DialogFocus::enter(QQuickItem *preferred)
{
    QQuickItem *scope = popupItem();
    if (!scope)
        return;
    // The preferred control may be null, hidden, disabled or outside the dialog; the first control
    // found then takes its place. With none at all, focusControl gets null and the focus stays
    // put.
    QQuickItem *target = canTakeFocus(preferred, scope) ? preferred : nullptr;
    if (!target) {
        const QList<QQuickItem *> all = DirectionalFocus::controls(scope);
        if (!all.isEmpty())
            target = all.first();
    }
    focusControl(target);
}

void DialogFocus::updateFocused()
{
    QQuickItem *scope = popupItem();
    QQuickItem *item = m_window ? m_window->activeFocusItem() : nullptr;
    // A control learns how its focus came after the window named it.
    if (item != m_watched) {
        disconnect(m_visualConnection);
        m_watched = item;
        // Only items that declare the signal are connected, since a connection by name to a
        // missing signal fails with a warning.
        if (item && item->metaObject()->indexOfSignal("visualFocusChanged()") >= 0)
            m_visualConnection = connect(item, SIGNAL(visualFocusChanged()), this, SLOT(updateFocused()));
    }
    // The dialog's own item can hold the focus without being a control, so it is never framed.
    const bool framed = scope && item && item != scope && item->activeFocusOnTab()
                        && DirectionalFocus::contains(scope, item) && keyFocused(item);
    QQuickItem *next = framed ? item : nullptr;
    if (next != m_focused) {
        m_focused = next;
        emit focusedControlChanged();
    }
}

bool DialogFocus::eventFilter(QObject *watched, QEvent *event)
{
    // A remote's Back is the Escape of a keyboard.
    if (watched == m_filtered && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Back && m_popup && m_popup->property("opened").toBool()) {
        // Returning true keeps the key from going any further, so one press of Back only closes
        // the dialog. While the popup is not opened, Back takes its normal way.
        event->accept();
        QMetaObject::invokeMethod(m_popup, "close");
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lumora
