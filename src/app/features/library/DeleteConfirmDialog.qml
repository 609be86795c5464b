import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumora

// "Изтриване": a question with "Отказ" and a red "Изтрий". Closing it in any
// other way counts as "Отказ".
Dialog {
    id: dialog
    property string message
    signal confirmed()
    signal declined()
    property bool answered: false

    title: "Изтриване"
    modal: true
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(T.Overlay.overlay ? T.Overlay.overlay.width / scale - 48 : 340, 360)
    // Read from across the room on a television, as the other dialogs.
    scale: T.Overlay.overlay ? WindowDevice.dialogScale(T.Overlay.overlay.width, T.Overlay.overlay.height) : 1
    transformOrigin: Popup.TopLeft
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: answered = false
    // A remote answers it too: the focus starts on "Отказ", the arrows move
    // to "Изтрий" and back, Select presses, Back answers "Отказ"; the focus
    // then goes back to the row that asked.
    focus: true
    onOpened: cancelButton.forceActiveFocus(Qt.TabFocusReason)
    readonly property DialogFocus keys: DialogFocus {
        popup: dialog
        initialControl: cancelButton
    }
    onClosed: if (!answered) declined()

    background: Rectangle { color: "#1A1A1A"; radius: 16 }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.55) }
    header: Label {
        text: dialog.title
        color: "white"
        font.pixelSize: 20
        padding: 20
        bottomPadding: 4
        background: null
    }
    contentItem: Label {
        objectName: "deleteDialogText"
        text: dialog.message
        color: Qt.rgba(1, 1, 1, 0.85)
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }
    // Both buttons in one row with the same margins, so their texts share
    // a baseline.
    footer: Item {
        implicitHeight: buttons.implicitHeight + 8
        RowLayout {
            id: buttons
            anchors.fill: parent
            anchors.rightMargin: 16
            anchors.bottomMargin: 8
            spacing: 4
            Item { Layout.fillWidth: true }
            Button {
                id: cancelButton
                objectName: "deleteDialogCancel"
                text: "Отказ"
                flat: true
                onClicked: dialog.close()
                contentItem: Label { text: cancelButton.text; color: Qt.rgba(1, 1, 1, 0.54); font.pixelSize: 14; verticalAlignment: Text.AlignVCenter }
                background: Item {
                    implicitWidth: 64
                    implicitHeight: 40
                    FocusFrame { shown: cancelButton.visualFocus }
                }
            }
            Button {
                id: confirmButton
                objectName: "deleteDialogConfirm"
                text: "Изтрий"
                flat: true
                onClicked: {
                    dialog.answered = true
                    dialog.close()
                    dialog.confirmed()
                }
                contentItem: Label { text: confirmButton.text; color: "#EF5350"; font.pixelSize: 14; font.bold: true; verticalAlignment: Text.AlignVCenter }
                background: Item {
                    implicitWidth: 64
                    implicitHeight: 40
                    FocusFrame { shown: confirmButton.visualFocus }
                }
            }
        }
    }
}
