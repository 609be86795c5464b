/*
 * Geometric focus movement for arrow keys within one item tree. A key press that reaches the scope
 * item passes through eventFilter, which hands arrows to move and turns activation keys into a
 * Space press for the focused button. move has neighbour choose from the list that controls
 * gathers, focuses the choice and lets reveal scroll the views around it. Positions are measured
 * afresh on every key, so controls may appear, move or vanish between presses; the only state kept
 * is the scope and the enabled flag.
 */
#include "directional_focus.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <algorithm>
#include <limits>

namespace lumora {

namespace {

std::optional<DirectionalFocus::Direction> directionOf(int key)
{
    switch (key) {
    case Qt::Key_Left: return DirectionalFocus::Left;
    case Qt::Key_Right: return DirectionalFocus::Right;
    case Qt::Key_Up: return DirectionalFocus::Up;
    case Qt::Key_Down: return DirectionalFocus::Down;
    default: return std::nullopt;
    }
}

bool isActivationKey(int key) { return key == Qt::Key_Select || key == Qt::Key_Enter || key == Qt::Key_Return; }

// Shown, enabled and not faded out, all the way up to the area.
bool shows(QQuickItem *item, QQuickItem *scope)
{
    if (!item->isVisible() || !item->isEnabled() || item->width() <= 0 || item->height() <= 0)
        return false;
    // Visibility and enabled state already take the parents into account, but opacity() is the
    // item's own value, so the parents have to be walked. The scope's own opacity is not looked
    // at.
    for (QQuickItem *i = item; i && i != scope; i = i->parentItem()) {
        if (i->opacity() <= 0.01)
            return false;
    }
    return true;
}

// Depth first, pruning hidden branches. A tab stop that fails shows is not listed itself, but its
// children are still searched.
void collect(QQuickItem *item, QQuickItem *scope, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->activeFocusOnTab() && shows(child, scope)) {
            out.append(child);
            continue; // a control's own parts are not stops of their own
        }
        collect(child, scope, out);
    }
}

// Controls sit under different parents, so their rectangles can be compared only in the scope's
// coordinates.
QRectF rectIn(QQuickItem *scope, QQuickItem *item)
{
    return item->mapRectToItem(scope, QRectF(0, 0, item->width(), item->height()));
}

// Tested by class name because Qt has no public C++ class for Flickable; inherits also matches
// types built on it, such as ListView.
bool isFlickable(QQuickItem *item) { return item->inherits("QQuickFlickable"); }

} // namespace

DirectionalFocus::DirectionalFocus(QObject *parent)
    : QObject(parent)
{
}

DirectionalFocus::~DirectionalFocus()
{
    if (m_scope)
        m_scope->removeEventFilter(this);
}

void DirectionalFocus::setScope(QQuickItem *scope)
{
    if (scope == m_scope)
        return;
    if (m_scope)
        m_scope->removeEventFilter(this);
    m_scope = scope;
    if (m_scope)
        m_scope->installEventFilter(this);
    emit scopeChanged();
}

void DirectionalFocus::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

bool DirectionalFocus::contains(QQuickItem *scope, QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (i == scope)
            return true;
    }
    return false;
}

QList<QQuickItem *> DirectionalFocus::controls(QQuickItem *scope)
{
    QList<QQuickItem *> out;
    if (!scope)
        return out;
    // The search starts at the scope's children, so the scope itself is never in the list, even
    // when it is a tab stop.
    collect(scope, scope, out);
    std::stable_sort(out.begin(), out.end(), [scope](QQuickItem *a, QQuickItem *b) {
        const QRectF ra = rectIn(scope, a);
        const QRectF rb = rectIn(scope, b);
        // Items whose middles lie within a few pixels share a row.
        if (std::abs(ra.center().y() - rb.center().y()) > 4)
            return ra.center().y() < rb.center().y();
        return ra.left() < rb.left();
    });
    return out;
}

// One pass over the controls, keeping the best so far. The ranking is: sharing the band of `from`
// first, then the smaller gap along the direction, then the smaller offset between the middles.
QQuickItem *DirectionalFocus::neighbour(QQuickItem *scope, QQuickItem *from, Direction direction)
{
    if (!scope || !from)
        return nullptr;
    const QRectF r = rectIn(scope, from);
    const bool sideways = direction == Left || direction == Right;
    QQuickItem *best = nullptr;
    bool bestInBand = false;
    double bestMain = std::numeric_limits<double>::max();
    double bestCross = std::numeric_limits<double>::max();
    for (QQuickItem *c : controls(scope)) {
        // A control that encloses `from` or lies inside it overlaps it and is no step in any
        // direction.
        if (c == from || contains(from, c) || contains(c, from))
            continue;
        const QRectF q = rectIn(scope, c);
        // The candidate's middle must lie beyond the near edge of the
        // focused control, so that a neighbour in the same row never counts
        // as above or below it, however tall either is.
        double main = 0;
        // Example for Right with `from` spanning x 100 to 200: a control from 190 to 300 has its
        // middle at 245 and counts, its overlap of 10 giving a gap of 0 rather than -10; one from
        // 120 to 260 has its middle at 190 and is skipped.
        switch (direction) {
        case Left:
            if (q.center().x() >= r.left())
                continue;
            main = std::max(0.0, r.left() - q.right());
            break;
        case Right:
            if (q.center().x() <= r.right())
                continue;
            main = std::max(0.0, q.left() - r.right());
            break;
        case Up:
            if (q.center().y() >= r.top())
                continue;
            main = std::max(0.0, r.top() - q.bottom());
            break;
        case Down:
            if (q.center().y() <= r.bottom())
                continue;
            main = std::max(0.0, q.top() - r.bottom());
            break;
        }
        // The band is the row of `from` for Left and Right and its column for Up and Down.
        // Rectangles that merely touch at an edge do not share it.
        const bool inBand = sideways ? (q.top() < r.bottom() && q.bottom() > r.top())
                                     : (q.left() < r.right() && q.right() > r.left());
        if (sideways && !inBand)
            continue;
        const double cross = sideways ? std::abs(q.center().y() - r.center().y())
                                      : std::abs(q.center().x() - r.center().x());
        // Going down, a control in the column 300 pixels away beats one outside it 20 pixels away.
        // Gaps within half a pixel of each other count as equal, so 20.0 and 20.3 are decided by
        // the middles; on a full tie the earlier control in reading order stays.
        const bool better = best == nullptr || (inBand && !bestInBand)
                            || (inBand == bestInBand
                                && (main < bestMain - 0.5 || (std::abs(main - bestMain) <= 0.5 && cross < bestCross)));
        if (better) {
            best = c;
            bestInBand = inBand;
            bestMain = main;
            bestCross = cross;
        }
    }
    return best;
}

// Works from the innermost view outwards and scrolls vertically only. A null item does nothing.
void DirectionalFocus::reveal(QQuickItem *item)
{
    constexpr double margin = 12;
    for (QQuickItem *view = item ? item->parentItem() : nullptr; view; view = view->parentItem()) {
        if (!isFlickable(view))
            continue;
        // Mapped anew for each view, so an outer view works with the place the item has after the
        // inner ones scrolled.
        const QRectF r = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
        const double height = view->height();
        double shift = 0;
        // With a view 500 high, an item at 480 to 560 gives min(72, 468) = 72 and ends 12 above
        // the bottom edge. An item at 100 to 700 is too tall to fit and gives min(212, 88) = 88,
        // which keeps its top in sight instead of its end.
        if (r.top() < 0)
            shift = r.top() - margin;
        else if (r.bottom() > height)
            shift = std::min(r.bottom() - height + margin, r.top() - margin);
        if (std::abs(shift) < 0.5)
            continue;
        // The content of a view need not begin at 0: a ListView can move its originY, so both
        // limits are counted from there.
        const double originY = view->property("originY").toDouble();
        const double lowest = originY - view->property("topMargin").toDouble();
        const double highest = originY + view->property("contentHeight").toDouble()
                               + view->property("bottomMargin").toDouble() - height;
        const double y = view->property("contentY").toDouble() + shift;
        // Content shorter than the view puts highest below lowest (300 in a view of 500 gives -200
        // against 0), and std::clamp needs ordered limits; the max then holds the view at its
        // start.
        view->setProperty("contentY", std::clamp(y, lowest, std::max(lowest, highest)));
    }
}

QQuickItem *DirectionalFocus::lastFocused(QQuickItem *scope)
{
    // Each focus scope keeps the child that had the focus in it, also while
    // the focus is elsewhere (the sidebar, a dialog); the chain of them ends
    // at the control that had it last.
    QQuickItem *item = scope;
    while (item && item->isFocusScope() && item->scopedFocusItem())
        item = item->scopedFocusItem();
    // Null when the scope is not a focus scope or holds no focus item. The item found may no
    // longer be able to take the focus, so callers must check it as enter does.
    return item != scope ? item : nullptr;
}

bool DirectionalFocus::enter()
{
    if (!m_scope)
        return false;
    QQuickItem *target = lastFocused(m_scope);
    // The remembered control may have been hidden, disabled or faded out since; the first control
    // then takes its place.
    if (target && !(target->activeFocusOnTab() && shows(target, m_scope)))
        target = nullptr;
    if (!target) {
        const QList<QQuickItem *> all = controls(m_scope);
        if (!all.isEmpty())
            target = all.first();
    }
    if (!target) {
        // With the focus on the scope itself, arrow presses still reach the filter, and move can
        // go to a control that appears later.
        m_scope->forceActiveFocus(Qt::OtherFocusReason);
        return false;
    }
    target->forceActiveFocus(Qt::TabFocusReason);
    reveal(target);
    return true;
}

bool DirectionalFocus::move(int key)
{
    const std::optional<Direction> direction = directionOf(key);
    if (!m_scope || !direction || !m_scope->window())
        return false;
    // This is the focus of the whole window, so it may lie outside the scope; the key is then not
    // ours.
    QQuickItem *from = m_scope->window()->activeFocusItem();
    if (!from || !contains(m_scope, from))
        return false;
    QQuickItem *next = nullptr;
    if (from != m_scope && from->activeFocusOnTab()) {
        next = neighbour(m_scope, from, *direction);
    } else if (*direction != Left) {
        // No control inside had the focus yet: the first one takes it. Left
        // is left to the area's parents (the sidebar lies that way).
        const QList<QQuickItem *> all = controls(m_scope);
        next = all.isEmpty() ? nullptr : all.first();
    }
    // False makes eventFilter leave the press unused, so it travels on to the scope's parents.
    if (!next)
        return false;
    // Tab as the reason: controls draw their focus mark for keyboard focus.
    next->forceActiveFocus(Qt::TabFocusReason);
    reveal(next);
    return true;
}

bool DirectionalFocus::eventFilter(QObject *watched, QEvent *event)
{
    // Qt Quick offers a key to the focused item and then to its parents until one accepts it. A
    // press therefore arrives here only after the controls inside have declined it, or when the
    // scope itself has the focus.
    if (!m_enabled || watched != m_scope || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Arrows and Enter on the number pad carry the keypad modifier, so that one is let through.
    if (key->modifiers() & ~(Qt::KeypadModifier)) // Ctrl+arrows and the like are others' keys
        return QObject::eventFilter(watched, event);
    if (directionOf(key->key())) {
        if (move(key->key())) {
            // Returning true keeps the press from the scope item, and accepting it keeps it from
            // the scope's parents.
            key->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    // Repeats are left out so that a held key presses the button once.
    if (isActivationKey(key->key()) && !key->isAutoRepeat() && m_scope->window()) {
        QQuickItem *focused = m_scope->window()->activeFocusItem();
        if (focused && focused != m_scope && focused->inherits("QQuickAbstractButton")) {
            // The button presses as it does for its own key.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            // A button clicks when the key is released, so it needs both halves. sendEvent
            // delivers before it returns, which lets the events live on the stack.
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(focused, &press);
            QCoreApplication::sendEvent(focused, &release);
            key->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lumora
