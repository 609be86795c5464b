import QtQuick
import Lumora

// A row that can be dragged towards its start: let go past a third of its
// width and it is swiped (a band with an icon shows behind it); otherwise
// it slides back. A tap without a drag is a click. (Qt 6.4's SwipeDelegate
// recurses without end on a press after its swipe was closed again, so the
// rows carry their own.)
Item {
    id: root
    default property alias content: body.data
    property bool swipeEnabled: true
    property color bandColor: "#C62828"
    property string bandIcon: "delete"
    property real radius: 0
    // The row's own background, and its look while pressed.
    property color color: Theme.pageBackground
    property color pressedColor: Qt.rgba(1, 1, 1, 0.08)
    readonly property bool pressed: area.pressed && !area.dragged
    readonly property real offset: body.x
    signal clicked()
    signal swiped()

    // Back to rest, e.g. when the question after a swipe was answered no.
    function reset() { body.x = 0 }

    clip: true

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        visible: body.x < -0.5
        color: root.bandColor
        MaterialIcon {
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            name: root.bandIcon
            color: "white"
        }
    }

    Item {
        id: body
        width: root.width
        height: root.height
        Rectangle {
            anchors.fill: parent
            radius: root.radius
            color: root.pressed ? root.pressedColor : root.color
        }
        Behavior on x {
            enabled: !area.drag.active
            NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
        }
    }

    MouseArea {
        id: area
        property bool dragged: false
        anchors.fill: parent
        drag.target: root.swipeEnabled ? body : null
        drag.axis: Drag.XAxis
        drag.minimumX: -root.width
        drag.maximumX: 0
        drag.threshold: 12
        onPressed: dragged = false
        drag.onActiveChanged: if (drag.active) dragged = true
        onReleased: {
            if (!dragged)
                return
            if (body.x < -root.width / 3) {
                body.x = -root.width
                // Later: what the swipe does may take this row away, which
                // must not happen inside its own handler.
                Qt.callLater(root.swiped)
            } else {
                body.x = 0
            }
        }
        onClicked: if (!dragged) Qt.callLater(root.clicked)
    }

    // Reachable by the keyboard and a remote: Select, Enter or Space click
    // the row; Delete (or a remote's Menu key) does what the swipe does.
    activeFocusOnTab: true
    Keys.onPressed: event => {
        if (event.isAutoRepeat)
            return
        if (event.key === Qt.Key_Select || event.key === Qt.Key_Enter || event.key === Qt.Key_Return
                || event.key === Qt.Key_Space) {
            Qt.callLater(root.clicked)
            event.accepted = true
        } else if (root.swipeEnabled && (event.key === Qt.Key_Delete || event.key === Qt.Key_Menu)) {
            Qt.callLater(root.swiped)
            event.accepted = true
        }
    }
}
