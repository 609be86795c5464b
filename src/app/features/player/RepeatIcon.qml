import QtQuick
import QtQuick.Controls.Basic
import Lumora

// The loop-mode button: icon and colour by mode, its tooltip on a long press.
AbstractButton {
    id: control
    property string loopMode: "none"
    readonly property var look: ({
        none: { icon: "repeat", color: Theme.dimmed, tip: "Нормално възпроизвеждане" },
        chapter: { icon: "repeat_one", color: Theme.accent, tip: "Повтаря главата" },
        book: { icon: "repeat", color: Theme.accent, tip: "Повтаря книгата" },
        all: { icon: "repeat", color: "white", tip: "Повтаря цялата библиотека" },
        shuffle: { icon: "shuffle", color: Theme.accent, tip: "Случайна глава" }
    })[loopMode] || { icon: "repeat", color: Theme.dimmed, tip: "" }
    readonly property string tooltipText: look.tip
    implicitWidth: 44
    implicitHeight: 44
    onPressAndHold: {
        if (!tip)
            tip = tipComponent.createObject(control)
        tip.open()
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
