import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// A filled (or outlined) accent button with an optional icon before its text.
Button {
    id: control
    property string iconName
    property bool outlined: false
    property color tint: Theme.accent
    property real textSize: 14

    // The small one sits in crowded headers: less room around its text.
    readonly property bool small: textSize <= 12

    implicitHeight: 40
    leftPadding: small ? 12 : 16
    rightPadding: small ? 12 : 16
    contentItem: RowLayout {
        spacing: control.small ? 6 : 8
        MaterialIcon {
            visible: control.iconName !== ""
            name: control.iconName
            size: control.textSize + 4
            color: control.outlined ? control.tint : Theme.textOnAccent
        }
        Label {
            text: control.text
            font.pixelSize: control.textSize
            font.bold: true
            color: control.outlined ? control.tint : Theme.textOnAccent
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
    background: Rectangle {
        radius: height / 2
        color: control.outlined ? "transparent" : (control.down ? Qt.darker(control.tint, 1.2) : control.tint)
        border.width: control.outlined ? 1.5 : 0
        border.color: control.tint
        opacity: control.enabled ? 1 : 0.5
    }
}
