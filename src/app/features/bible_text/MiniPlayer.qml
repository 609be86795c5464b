import QtQuick
import Lumora

// The slim transport bar under the text: a gold slider that seeks while it
// moves, the position and duration, previous, play or pause, next. Plain
// items only: it is built with the screen, before the text's first frame.
Rectangle {
    id: bar
    objectName: "miniPlayer"
    property real positionMs: 0
    property real durationMs: 0
    property bool playing: false
    property real sizeFactor: 1
    signal seek(real ms)
    signal playPause()
    signal previous()
    signal next()
    // Where Tab goes from the bar's last button: it keeps to the screen
    // instead of reaching the window hidden under it.
    property Item tabTarget: null
    readonly property Item lastControl: nextButton

    color: Theme.surface
    implicitHeight: slider.height + controls.height + 12

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Qt.rgba(1, 1, 1, 0.08)
    }

    // The track, its gold part up to the position, and the handle. A press
    // moves it to the pointer and seeks there; a drag seeks all along.
    Item {
        id: slider
        objectName: "miniSlider"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 4
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        height: 24
        // 0 to 1. While the user holds it, the engine's reports do not pull
        // it back; once let go, it stays where it was let go until the next
        // report, instead of showing the place reported before the seek.
        readonly property real value: (seeker.pressed || seeker.settling) && !seeker.orphaned
                                      ? seeker.held : PlayerFormat.progressOf(bar.positionMs, bar.durationMs)
        readonly property bool pressed: seeker.pressed
        readonly property real handleSize: 12 * bar.sizeFactor
        // The handle's centre travels between its half-widths at the ends.
        readonly property real travel: Math.max(1, width - handleSize)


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
            // The item changed under the press (the duration is unknown
            // while the next one opens): the rest of the drag is not its.
            property bool orphaned: false
            // Let go, and no report since.
            property bool settling: false
            function moveTo(x) {
                held = Math.max(0, Math.min(1, (x - slider.handleSize / 2) / slider.travel))
                if (bar.durationMs >= 1 && !orphaned)
                    bar.seek(Math.round(held * bar.durationMs))
            }
            Connections {
                target: bar
                enabled: seeker.pressed
                function onDurationMsChanged() {
                    if (bar.durationMs < 1)
                        seeker.orphaned = true
                }
            }
            Connections {
                target: bar
                enabled: seeker.settling
                function onPositionMsChanged() { seeker.settling = false }
                function onDurationMsChanged() { seeker.settling = false }
            }
            onPressed: mouse => {
                orphaned = false
                settling = false
                moveTo(mouse.x)
            }
            onReleased: settling = !orphaned && bar.durationMs >= 1
            onCanceled: settling = false
            onPositionChanged: mouse => moveTo(mouse.x)
        }
    }

    Item {
        id: controls
        anchors.left: slider.left
        anchors.right: slider.right
        anchors.top: slider.bottom
        height: playButton.height

        Text {
            objectName: "miniPosition"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: PlayerFormat.time(bar.positionMs)
            color: Theme.dimmed
            font.pixelSize: Math.round(12 * bar.sizeFactor)
        }
        Row {
            anchors.centerIn: parent
            spacing: 12
            TextBarButton {
                objectName: "miniPrevious"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "skip_previous"
                iconSize: Math.round(26 * bar.sizeFactor)
                onClicked: bar.previous()
            }
            Rectangle {
                id: playButton
                objectName: "miniPlayPause"
                width: Math.round(44 * bar.sizeFactor)
                height: width
                radius: width / 2
                color: playArea.pressed ? Qt.darker(Theme.accent, 1.2) : Theme.accent
                // The window's focus frame, drawn by the button itself.
                border.width: activeFocus ? Theme.focusRingWidth : 0
                border.color: Theme.focusRing
                Accessible.role: Accessible.Button
                Accessible.onPressAction: bar.playPause()
                activeFocusOnTab: true
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        if (!event.isAutoRepeat)
                            bar.playPause()
                        event.accepted = true
                    }
                }
                MaterialIcon {
                    objectName: "miniPlayPauseIcon"
                    anchors.fill: parent
                    name: bar.playing ? "pause" : "play_arrow"
                    size: Math.round(28 * bar.sizeFactor)
                    color: Theme.textOnAccent
                }
                MouseArea {
                    id: playArea
                    anchors.fill: parent
                    onClicked: bar.playPause()
                }
            }
            TextBarButton {
                id: nextButton
                objectName: "miniNext"
                KeyNavigation.tab: bar.tabTarget
                anchors.verticalCenter: parent.verticalCenter
                iconName: "skip_next"
                iconSize: Math.round(26 * bar.sizeFactor)
                onClicked: bar.next()
            }
        }
        Text {
            objectName: "miniDuration"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: PlayerFormat.time(bar.durationMs)
            color: Theme.dimmed
            font.pixelSize: Math.round(12 * bar.sizeFactor)
        }
    }
}
