import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The frame every dialog of the main window shares: modal, dark, a title and
// one closing action "Затвори".
Dialog {
    id: dialog
    property color titleColor: "white"
    property bool titleBold: false
    property color closeColor: Theme.dimmed
    property bool closeBold: false
    // Children of the dialog go into its body column.
    default property list<QtObject> body
    // On a television the dialog is drawn larger as a whole, and its room is
    // reckoned in the larger units.
    readonly property real parentWidth: (parent ? parent.width : 392) / scale
    readonly property real parentHeight: (parent ? parent.height : 700) / scale
    // The height a scrolling body may take so that the whole dialog, title
    // and "Затвори" included, stays inside the window.
    readonly property real bodyRoom: Math.max(120, parentHeight - 220)

    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(parentWidth - 32, 380)
    scale: parent ? WindowDevice.dialogScale(parent.width, parent.height) : 1
    transformOrigin: Popup.TopLeft
    padding: 20
    topPadding: 8
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // Arrows, Select and Back for a remote or a keyboard; a dialog names the
    // control a remote starts on with `keys.initialControl`.
    readonly property DialogFocus keys: DialogFocus { popup: dialog }
    readonly property Item keyControl: keys.focusedControl
    readonly property Item frameHome: background

    background: Rectangle {
        color: Theme.dialog
        radius: 16
        FocusFrame {
            parent: dialog.keyControl ? dialog.keyControl : dialog.frameHome
            shown: dialog.keyControl !== null
        }
    }

    header: Label {
        text: dialog.title
        color: dialog.titleColor
        font.pixelSize: 20
        font.bold: dialog.titleBold
        padding: 20
        bottomPadding: 8
        wrapMode: Text.Wrap
        background: null
    }

    contentItem: ColumnLayout {
        spacing: 8
        data: dialog.body
    }

    footer: Item {
        implicitHeight: closeButton.implicitHeight + 16
        FlatTextButton {
            id: closeButton
            objectName: dialog.objectName + "Close"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.top: parent.top
            text: "Затвори"
            color: dialog.closeColor
            bold: dialog.closeBold
            onClicked: dialog.close()
        }
    }
}
