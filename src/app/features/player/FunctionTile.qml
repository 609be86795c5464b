import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// A function tile under the control panel: icon, label, colour; a light
// border marks it as switched on.
AbstractButton {
    id: tile
    property string iconName
    property color color: "white"
    property bool active: false
    Layout.fillWidth: true
    implicitHeight: 62
    contentItem: ColumnLayout {
        spacing: 4
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            name: tile.iconName
            size: 24
            color: tile.color
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: tile.text
            color: tile.color
            font.pixelSize: 12
            font.bold: true
        }
    }
    background: Rectangle {
        radius: 14
        color: tile.pressed ? Qt.rgba(0.05, 0.07, 0.09, 0.85) : Qt.rgba(0.05, 0.07, 0.09, 0.6)
        border.width: tile.active ? 1.5 : 1
        border.color: tile.active ? Qt.rgba(1, 1, 1, 0.7) : Qt.rgba(1, 1, 1, 0.08)
    }
}
