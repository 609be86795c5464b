import QtQuick
import QtQuick.Controls.Basic
import Lumora

// The small round link between two rings.
AbstractButton {
    id: control
    property string iconName
    property bool active: false
    property color color: Theme.accent
    implicitWidth: 34
    implicitHeight: 34
    contentItem: MaterialIcon {
        name: control.iconName
        size: 18
        color: control.active ? control.color : Qt.rgba(1, 1, 1, 0.4)
    }
    background: Rectangle {
        radius: width / 2
        color: control.active ? Qt.rgba(control.color.r, control.color.g, control.color.b, 0.2) : Qt.rgba(1, 1, 1, 0.06)
        border.width: 1
        border.color: control.active ? Qt.rgba(control.color.r, control.color.g, control.color.b, 0.6) : Qt.rgba(1, 1, 1, 0.12)
    }
}
