import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// A slim transport bar under the projection card: a gold slider that seeks
// as it moves, the times, previous, play/pause and next.
ColumnLayout {
    id: bar
    required property Item screen
    spacing: 0

    Slider {
        id: slider
        objectName: "miniSlider"
        Layout.fillWidth: true
        focusPolicy: Qt.NoFocus
        from: 0
        to: 1
        value: pressed ? value : PlayerFormat.progressOf(bar.screen.position, bar.screen.duration)
        onMoved: if (bar.screen.duration >= 1)
            bar.screen.seek(Math.round(value * bar.screen.duration))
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
            text: PlayerFormat.time(bar.screen.position)
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 12
        }
        Item { Layout.fillWidth: true }
        IconButton {
            objectName: "miniPrevious"
            iconName: "skip_previous"
            focusPolicy: Qt.NoFocus
            onClicked: bar.screen.previous()
        }
        ProjectionPlayButton {
            objectName: "miniPlayPause"
            diameter: 48
            playing: bar.screen.playing
            onClicked: bar.screen.playPause()
        }
        IconButton {
            objectName: "miniNext"
            iconName: "skip_next"
            focusPolicy: Qt.NoFocus
            onClicked: bar.screen.next()
        }
        Item { Layout.fillWidth: true }
        Label {
            objectName: "miniDuration"
            text: PlayerFormat.time(bar.screen.duration)
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 12
        }
    }
}
