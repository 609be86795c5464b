import QtQuick
import QtQuick.Controls.Basic
import Lumora

// The loop-mode button: icon and colour by mode, its tooltip when the mouse
// rests on it or on a long press (touch).
AbstractButton {
    id: control
    property int loopMode: LoopMode.None
    // The television player's button shows no tooltip.
    property bool tooltipEnabled: true
    readonly property var look: {
        switch (loopMode) {
        case LoopMode.None: return { icon: "repeat", color: Theme.dimmed }
        case LoopMode.Chapter: return { icon: "repeat_one", color: Theme.accent }
        case LoopMode.Book: return { icon: "repeat", color: Theme.accent }
        case LoopMode.All: return { icon: "repeat", color: "white" }
        case LoopMode.Shuffle: return { icon: "shuffle", color: Theme.accent }
        }
        return { icon: "repeat", color: Theme.dimmed }
    }
    readonly property string tooltipText: PlayerFormat.loopModeText(loopMode)
    implicitWidth: 44
    implicitHeight: 44
    hoverEnabled: tooltipEnabled
    function showTip(delay) {
        if (!tooltipEnabled)
            return
        if (!tip)
            tip = tipComponent.createObject(control)
        tip.delay = delay
        tip.open()
    }
    onPressAndHold: showTip(0)
    onHoveredChanged: {
        if (hovered)
            showTip(600)
        else if (tip)
            tip.close()
    }
    contentItem: MaterialIcon {
        name: control.look.icon
        size: 26
        color: control.look.color
    }
    background: Rectangle {
        radius: width / 2
        color: control.pressed ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
    }
    // The tooltip is made on the first long press, not with the button.
    property var tip: null
    Component {
        id: tipComponent
        ToolTip {
            id: tip
            objectName: "repeatTooltip"
            text: control.tooltipText
            timeout: 2000
            contentItem: Text { text: tip.text; color: "white"; font.pixelSize: 13 }
            background: Rectangle { color: Theme.tooltip; radius: 6; border.color: Theme.accent; border.width: 1 }
        }
    }
}
