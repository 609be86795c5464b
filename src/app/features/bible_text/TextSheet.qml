import QtQuick
import QtQuick.Controls.Basic
import Lumora

// A sheet that rises from the bottom of the window over a dimmed screen.
// With `resizable` it carries a handle that drags its height between
// `minFraction` and `maxFraction` of the window; it opens at `openFraction`.
Popup {
    id: sheet
    property bool resizable: false
    property real minFraction: 0.4
    property real maxFraction: 0.92
    property real openFraction: 0.6
    property real fraction: openFraction
    readonly property real areaHeight: parent ? parent.height : 0

    parent: Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    x: 0
    width: parent ? parent.width : 0
    height: resizable ? Math.round(areaHeight * fraction) : Math.min(implicitHeight, areaHeight * maxFraction)
    y: areaHeight - height
    topPadding: resizable ? 28 : 20
    bottomPadding: 16
    leftPadding: 0
    rightPadding: 0
    onAboutToShow: fraction = openFraction

    background: Rectangle {
        color: Theme.dialog
        radius: 16
        // Square lower corners: the sheet stands on the window's edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
        Rectangle {
            objectName: "sheetHandle"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 10
            width: 40
            height: 4
            radius: 2
            color: Qt.rgba(1, 1, 1, 0.3)
            visible: sheet.resizable
        }
        MouseArea {
            objectName: "sheetDragArea"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 28
            enabled: sheet.resizable
            cursorShape: Qt.SizeVerCursor
            property real pressY: 0
            property real pressFraction: 0
            onPressed: mouse => {
                pressY = mapToItem(null, 0, mouse.y).y
                pressFraction = sheet.fraction
            }
            onPositionChanged: mouse => {
                const moved = mapToItem(null, 0, mouse.y).y - pressY
                const f = pressFraction - moved / Math.max(1, sheet.areaHeight)
                sheet.fraction = Math.max(sheet.minFraction, Math.min(sheet.maxFraction, f))
            }
        }
    }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }

    enter: Transition {
        NumberAnimation { property: "y"; from: sheet.areaHeight; to: sheet.areaHeight - sheet.height; duration: 200; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; to: sheet.areaHeight; duration: 160; easing.type: Easing.InCubic }
    }
}
