import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// A slim transport bar under the projection card: a gold slider that seeks
// as it moves, the times, previous, play/pause and next.
ColumnLayout {
    id: bar
    required property ProjectionRemote remote
    spacing: 0

    Slider {
        id: slider
        objectName: "miniSlider"
        Layout.fillWidth: true
        focusPolicy: Qt.NoFocus
        from: 0
        to: 1
        value: pressed ? value : PlayerFormat.progressOf(bar.remote.position, bar.remote.duration)
        onMoved: if (bar.remote.duration >= 1)
            bar.remote.seek(Math.round(value * bar.remote.duration))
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
            width: 14
            height: 14
            radius: 7
            color: Theme.accent
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        spacing: 8

        Label {
            objectName: "miniPosition"
            text: PlayerFormat.time(bar.remote.position)
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 12
        }
        Item { Layout.fillWidth: true }
        IconButton {
            objectName: "miniPrevious"
            iconName: "skip_previous"
            focusPolicy: Qt.NoFocus
            onClicked: bar.remote.previous()
        }
        ProjectionPlayButton {
            objectName: "miniPlayPause"
            diameter: 48
            playing: bar.remote.playing
            onClicked: bar.remote.playPause()
        }
        IconButton {
            objectName: "miniNext"
            iconName: "skip_next"
            focusPolicy: Qt.NoFocus
            onClicked: bar.remote.next()
        }
        Item { Layout.fillWidth: true }
        Label {
            objectName: "miniDuration"
            text: PlayerFormat.time(bar.remote.duration)
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 12
        }
    }
}
