#pragma once

#include "directional_focus.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// The keys of a dialog for a remote or a keyboard. Inside the dialog the
// arrows move among its controls and Select presses them; Back closes it as
// Escape does; when it closes, the focus goes back to the control that had
// it before it opened, so a remote user goes on where they were. While the
// window shows the television layout the focus starts on `initialControl`
// (else the first control) with its frame; elsewhere the dialog opens as
// before and the first arrow brings the focus to its first control.
class DialogFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The dialog (a Popup of Qt Quick Controls).
    Q_PROPERTY(QObject *popup READ popup WRITE setPopup NOTIFY popupChanged)
    Q_PROPERTY(QQuickItem *initialControl READ initialControl WRITE setInitialControl NOTIFY initialControlChanged)
    // The control the keys are on, to be framed; none when the focus came
    // by a click or is on no control.
    Q_PROPERTY(QQuickItem *focusedControl READ focusedControl NOTIFY focusedControlChanged)

public:
    explicit DialogFocus(QObject *parent = nullptr);
    ~DialogFocus() override;

    QObject *popup() const { return m_popup; }
    void setPopup(QObject *popup);
    QQuickItem *initialControl() const { return m_initial; }
    void setInitialControl(QQuickItem *item);
    QQuickItem *focusedControl() const { return m_focused; }

    // Moves the focus to the control, framed, and scrolls it into sight.
    Q_INVOKABLE static void focusControl(QQuickItem *item);
    // Whether the keys are on a control of the dialog (framed): a change of
    // view inside the dialog then takes the focus along to the new view.
    Q_INVOKABLE bool keysInside() const { return m_focused != nullptr; }
    // The focus goes to the control, or when it is none or cannot take the
    // focus, to the dialog's first control.
    Q_INVOKABLE void enter(QQuickItem *preferred);

signals:
    void popupChanged();
    void initialControlChanged();
    void focusedControlChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void aboutToShow();
    void opened();
    void closed();
    void updateFocused();

private:
    QQuickItem *popupItem() const;
    void watchWindow(QQuickWindow *window);

    QPointer<QObject> m_popup;
    QPointer<QQuickItem> m_initial;
    QPointer<QQuickItem> m_focused;
    QPointer<QQuickItem> m_opener;
    QPointer<QQuickItem> m_filtered;
    QPointer<QQuickItem> m_watched;
    QPointer<QQuickWindow> m_window;
    Qt::FocusReason m_openerReason = Qt::OtherFocusReason;
    QList<QMetaObject::Connection> m_popupConnections;
    QMetaObject::Connection m_windowConnection;
    QMetaObject::Connection m_visualConnection;
    DirectionalFocus m_arrows;
};

} // namespace lumora
