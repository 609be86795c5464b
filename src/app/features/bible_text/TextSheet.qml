import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Lumora

// A sheet that rises from the bottom of the window over a dimmed screen; its
// content is the one item declared inside it, filling it. With `resizable`
// it carries a handle that drags its height between `minFraction` and
// `maxFraction` of the window; it opens at `openFraction`. Otherwise it is as
// tall as its content wants.
Popup {
    id: sheet
    property bool resizable: false
    property real minFraction: 0.4
    property real maxFraction: 0.92
    property real openFraction: 0.6
    property real fraction: openFraction
    readonly property real areaHeight: parent ? parent.height : 0
    default property alias content: body.data
    readonly property int handleHeight: resizable ? 28 : 20

    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    x: 0
    width: parent ? parent.width : 0
    height: resizable ? Math.round(areaHeight * fraction) : Math.min(implicitHeight, areaHeight * maxFraction)
    // How far it has risen: the transitions move this, so the place stays
    // bound to the height, which the content may still change.
    property real slide: 1
    y: areaHeight - height * slide
    padding: 0
    bottomPadding: 16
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
    }

    // With two items inside, the popup takes no size from them by itself.
    implicitHeight: topPadding + bottomPadding + handleHeight
                    + (body.children.length > 0 ? body.children[0].implicitHeight : 0)

    // The handle and the content go into the popup's own content item: an
    // item of a contentItem of ours could not carry the id the content's
    // alias needs.
    contentData: [
        MouseArea {
            objectName: sheet.objectName + "DragArea"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: sheet.handleHeight
            enabled: sheet.resizable
            cursorShape: sheet.resizable ? Qt.SizeVerCursor : Qt.ArrowCursor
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
            Rectangle {
                objectName: sheet.objectName + "Handle"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: 10
                width: 40
                height: 4
                radius: 2
                color: Qt.rgba(1, 1, 1, 0.3)
                visible: sheet.resizable
            }
        },
        Item {
            id: body
            anchors.fill: parent
            anchors.topMargin: sheet.handleHeight
            onChildrenChanged: {
                for (let i = 0; i < children.length; ++i)
                    children[i].anchors.fill = body
            }
        }
    ]
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }

    enter: Transition {
        NumberAnimation { property: "slide"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "slide"; to: 0; duration: 160; easing.type: Easing.InCubic }
    }
}
