import QtQuick
import QtQuick.Controls.Basic
import Lumora

// A round flat button showing one icon.
AbstractButton {
    id: control
    property string iconName: ""
    property real iconSize: 24
    property color color: "white"
    implicitWidth: iconSize + 20
    implicitHeight: iconSize + 20
    hoverEnabled: true
    contentItem: MaterialIcon {
        name: control.iconName
        size: control.iconSize
        color: control.enabled ? control.color : Qt.rgba(1, 1, 1, 0.24)
    }
    background: Rectangle {
        radius: width / 2
        color: control.pressed ? Qt.rgba(1, 1, 1, 0.16) : control.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
    }
}
