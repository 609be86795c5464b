import QtQuick
import Lumora

// One destination of the television sidebar: its icon and label, gold when
// it is the page shown, framed in gold when the remote is on it. Select,
// Enter and a tap choose it; every other key passes on.
Item {
    id: item
    required property int index
    required property string iconName
    required property string label
    property bool selected: false
    signal chosen(int index)

    readonly property bool focused: activeFocus
    implicitHeight: 56
    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (event.isAutoRepeat)
            return
        if (event.key === Qt.Key_Select || event.key === Qt.Key_Enter || event.key === Qt.Key_Return) {
            item.chosen(item.index)
            event.accepted = true
        }
    }

    Rectangle {
        id: fill
        anchors.fill: parent
        radius: 12
        color: item.selected ? Qt.rgba(0.773, 0.627, 0.349, 0.2) : item.focused ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
        border.width: item.selected || item.focused ? 2 : 0
        border.color: Qt.rgba(0.773, 0.627, 0.349, 0.6)
        Behavior on color { ColorAnimation { duration: 150 } }
        Behavior on border.width { NumberAnimation { duration: 150 } }
    }
    Row {
        anchors.verticalCenter: parent.verticalCenter
        x: 16
        spacing: 14
        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: item.iconName
            size: 26
            color: item.selected ? Theme.accent : item.focused ? "white" : Theme.dimmed
            Behavior on color { ColorAnimation { duration: 150 } }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: item.label
            font.pixelSize: 19
            font.bold: item.selected
            color: item.selected ? Theme.accent : item.focused ? "white" : Theme.dimmed
            Behavior on color { ColorAnimation { duration: 150 } }
        }
    }
    TapHandler {
        onTapped: item.chosen(item.index)
    }
}
