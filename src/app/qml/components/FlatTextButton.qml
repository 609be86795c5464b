import QtQuick
import QtQuick.Controls.Basic
import Lumora

// A text button without a frame, as dialogs and the tutorial use.
AbstractButton {
    id: control
    property color color: Theme.accent
    property bool bold: false
    property real fontSize: 14
    padding: 10
    hoverEnabled: true
    contentItem: Text {
        text: control.text
        color: control.color
        font.pixelSize: control.fontSize
        font.bold: control.bold
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 6
        color: control.pressed ? Qt.rgba(1, 1, 1, 0.12) : control.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
    }
}
