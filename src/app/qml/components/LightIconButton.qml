import QtQuick
import QtQuick.Controls.Basic
import Lumora

// A round flat button showing one icon, made of plain items: a fraction of
// what a Controls button costs to build, for bars made while a screen
// opens. It answers a click, and Enter or Space while it has the keys; its
// tooltip is made only once the pointer has rested on it.
Rectangle {
    id: button
    property string iconName: ""
    property real iconSize: 24
    property color iconColor: "white"
    // The tooltip, and the name a screen reader gives the button.
    property string tip: ""
    readonly property bool hovered: area.containsMouse
    readonly property bool pressed: area.pressed
    signal clicked()

    implicitWidth: iconSize + 20
    implicitHeight: iconSize + 20
    radius: width / 2
    color: area.pressed ? Qt.rgba(1, 1, 1, 0.16)
         : activeFocus ? Theme.focusFill
         : area.containsMouse ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
    // Only Tab gives it the keys (a click does not), so its focus is always
    // one the user moved there and wants to see: the window's focus frame,
    // drawn by the button itself rather than by one more item in every
    // bar that is made while a screen opens.
    border.width: activeFocus ? Theme.focusRingWidth : 0
    border.color: Theme.focusRing
    activeFocusOnTab: true

    Accessible.role: Accessible.Button
    Accessible.name: tip
    Accessible.onPressAction: if (enabled)
        clicked()

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (!event.isAutoRepeat)
                button.clicked()
            event.accepted = true
        }
    }

    MaterialIcon {
        anchors.fill: parent
        name: button.iconName
        size: button.iconSize
        color: button.enabled ? button.iconColor : Qt.rgba(1, 1, 1, 0.24)
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
        onContainsMouseChanged: {
            if (containsMouse && button.tip !== "") {
                resting.restart()
            } else {
                resting.stop()
                button.ToolTip.hide()
            }
        }
    }
    // The window's one shared tooltip, asked for only once the pointer
    // rests: a pointer that happens to lie where the button appears makes
    // nothing.
    Timer {
        id: resting
        interval: 600
        onTriggered: button.ToolTip.show(button.tip)
    }
}
