import QtQuick
import Lumora

// A gold position slider that seeks while it moves: the track, its gold part
// up to the position, and the handle. A press moves it to the pointer and
// seeks there; a drag seeks all along. Plain items only, so a screen that
// must draw its first frame soon can have one.
Item {
    id: slider
    // The player's reports, in milliseconds.
    property real positionMs: 0
    property real durationMs: 0
    property real handleSize: 12
    signal seek(real ms)

    // 0 to 1. While the user holds it, the player's reports do not pull it
    // back; once let go, it stays where it was let go until the next report,
    // instead of showing the place reported before the seek.
    readonly property real value: (seeker.pressed || seeker.settling) && !seeker.orphaned
                                  ? seeker.held : PlayerFormat.progressOf(positionMs, durationMs)
    readonly property bool pressed: seeker.pressed
    // The handle's centre travels between its half-widths at the ends.
    readonly property real travel: Math.max(1, width - handleSize)

    implicitHeight: 24

    Rectangle {
        x: slider.handleSize / 2
        width: slider.travel
        anchors.verticalCenter: parent.verticalCenter
        height: 3
        radius: 1.5
        color: Qt.rgba(1, 1, 1, 0.15)
        Rectangle {
            width: slider.value * parent.width
            height: parent.height
            radius: 1.5
            color: Theme.accent
        }
    }
    Rectangle {
        x: slider.value * slider.travel
        anchors.verticalCenter: parent.verticalCenter
        width: slider.handleSize
        height: width
        radius: width / 2
        color: Theme.accent
    }
    MouseArea {
        id: seeker
        anchors.fill: parent
        preventStealing: true
        property real held: 0
        // The item changed under the press (the duration is unknown while
        // the next one opens): the rest of the drag is not its.
        property bool orphaned: false
        // Let go, and no report since.
        property bool settling: false
        function moveTo(x) {
            held = Math.max(0, Math.min(1, (x - slider.handleSize / 2) / slider.travel))
            if (slider.durationMs >= 1 && !orphaned)
                slider.seek(Math.round(held * slider.durationMs))
        }
        Connections {
            target: slider
            enabled: seeker.pressed
            function onDurationMsChanged() {
                if (slider.durationMs < 1)
                    seeker.orphaned = true
            }
        }
        Connections {
            target: slider
            enabled: seeker.settling
            function onPositionMsChanged() { seeker.settling = false }
            function onDurationMsChanged() { seeker.settling = false }
        }
        onPressed: mouse => {
            orphaned = false
            settling = false
            moveTo(mouse.x)
        }
        onReleased: settling = !orphaned && slider.durationMs >= 1
        onCanceled: settling = false
        onPositionChanged: mouse => moveTo(mouse.x)
    }
}
