import QtQuick
import QtQuick.Controls.Basic
import Lumora

// A round button of the television player: a circle with one icon. The
// player's buttons are for the pointer; the remote drives the player by its
// keys, so none of them takes the focus.
AbstractButton {
    id: control
    property string iconName
    property real diameter: 52
    property real iconSize: 26
    property color iconColor: Theme.accent
    property color fill: Qt.rgba(1, 1, 1, 0.08)
    property color borderColor: "transparent"
    property real borderWidth: 0
    implicitWidth: diameter
    implicitHeight: diameter
    focusPolicy: Qt.NoFocus
    contentItem: MaterialIcon {
        name: control.iconName
        size: control.iconSize
        color: control.iconColor
    }
    background: Rectangle {
        radius: width / 2
        color: control.pressed ? Qt.lighter(control.fill, 1.4) : control.fill
        border.width: control.borderWidth
        border.color: control.borderColor
    }
}
