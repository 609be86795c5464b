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

    SeekSlider {
        id: slider
        objectName: "miniSlider"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 4
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        height: 24
        positionMs: bar.positionMs
        durationMs: bar.durationMs
        handleSize: 12 * bar.sizeFactor
        onSeek: ms => bar.seek(ms)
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
