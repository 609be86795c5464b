#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// Arrow-key navigation among the controls inside one area (the content of
// the television layout, a dialog): an arrow that the focused control did
// not use moves the focus to the nearest control in that direction, and the
// scroll views around it bring it into sight. Select, Enter and Return that
// a focused button did not use press it, as its own key does. A key with
// nothing to do passes on unused, so the area's parents still see it.
class DirectionalFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    enum Direction { Left, Right, Up, Down };
    Q_ENUM(Direction)

    explicit DirectionalFocus(QObject *parent = nullptr);
    ~DirectionalFocus() override;

    QQuickItem *scope() const { return m_scope; }
    void setScope(QQuickItem *scope);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // The controls of the area that can take the focus now, in reading
    // order (top to bottom, then left to right).
    static QList<QQuickItem *> controls(QQuickItem *scope);
    // The control nearest to `from` in the direction; none when nothing
    // lies that way. Sideways only controls sharing the row count; up and
    // down prefer the column and otherwise take the nearest.
    static QQuickItem *neighbour(QQuickItem *scope, QQuickItem *from, Direction direction);
    // Scrolls every scroll view around the item until it is in sight.
    static void reveal(QQuickItem *item);
    // Whether the item is inside the area (or is it).
    Q_INVOKABLE static bool contains(QQuickItem *scope, QQuickItem *item);
    // The item inside the area that had the focus last, if any.
    static QQuickItem *lastFocused(QQuickItem *scope);

    // The focus goes into the area: to the control that had it last, else to
    // the first one; false when the area has no control (the area itself
    // then holds the focus).
    Q_INVOKABLE bool enter();
    // One step in the direction of an arrow key; false when nothing lies
    // that way.
    Q_INVOKABLE bool move(int key);

signals:
    void scopeChanged();
    void enabledChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickItem> m_scope;
    bool m_enabled = true;
};

} // namespace lumora
