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

    SeekSlider {
        objectName: "miniSlider"
        Layout.fillWidth: true
        Layout.leftMargin: 6
        Layout.rightMargin: 6
        Layout.preferredHeight: 26
        handleSize: 14
        positionMs: bar.remote.position
        durationMs: bar.remote.duration
        onSeek: ms => bar.remote.seek(ms)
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
