import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The slim transport bar under the text: a gold slider that seeks while it
// moves, the position and duration, previous, play or pause, next.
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

    color: Theme.surface
    implicitHeight: column.implicitHeight + 12

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Qt.rgba(1, 1, 1, 0.08)
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 4
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 0

        Slider {
            id: slider
            objectName: "miniSlider"
            Layout.fillWidth: true
            from: 0
            to: 1
            focusPolicy: Qt.NoFocus
            // While the user holds it, the engine's reports do not pull it
            // back.
            Binding on value {
                when: !slider.pressed
                value: PlayerFormat.progressOf(bar.positionMs, bar.durationMs)
            }
            onMoved: if (bar.durationMs >= 1)
                bar.seek(Math.round(value * bar.durationMs))
            implicitHeight: 24
            background: Rectangle {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: slider.availableWidth
                height: 3
                radius: 1.5
                color: Qt.rgba(1, 1, 1, 0.15)
                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: 1.5
                    color: Theme.accent
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: 12 * bar.sizeFactor
                height: width
                radius: width / 2
                color: Theme.accent
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                objectName: "miniPosition"
                text: PlayerFormat.time(bar.positionMs)
                color: Theme.dimmed
                font.pixelSize: Math.round(12 * bar.sizeFactor)
            }
            Item { Layout.fillWidth: true }
            TextBarButton {
                objectName: "miniPrevious"
                iconName: "skip_previous"
                iconSize: Math.round(26 * bar.sizeFactor)
                onClicked: bar.previous()
            }
            AbstractButton {
                id: playButton
                objectName: "miniPlayPause"
                focusPolicy: Qt.NoFocus
                implicitWidth: Math.round(44 * bar.sizeFactor)
                implicitHeight: implicitWidth
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                background: Rectangle {
                    radius: width / 2
                    color: playButton.pressed ? Qt.darker(Theme.accent, 1.2) : Theme.accent
                }
                contentItem: MaterialIcon {
                    objectName: "miniPlayPauseIcon"
                    name: bar.playing ? "pause" : "play_arrow"
                    size: Math.round(28 * bar.sizeFactor)
                    color: Theme.textOnAccent
                }
                onClicked: bar.playPause()
            }
            TextBarButton {
                objectName: "miniNext"
                iconName: "skip_next"
                iconSize: Math.round(26 * bar.sizeFactor)
                onClicked: bar.next()
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "miniDuration"
                text: PlayerFormat.time(bar.durationMs)
                color: Theme.dimmed
                font.pixelSize: Math.round(12 * bar.sizeFactor)
            }
        }
    }
}
