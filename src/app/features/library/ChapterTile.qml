import QtQuick
import QtQuick.Controls.Basic
import Lumora

// One chapter as a square: its number; gold when current; a green dot in the
// corner when it is on disk.
Rectangle {
    id: tile
    property string label
    property bool current: false
    property bool downloaded: false
    property real size: 46
    signal tapped()

    width: size
    height: size
    radius: 8
    color: current ? Theme.accent : (tap.pressed ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.07))
    border.width: current ? 0 : 1
    border.color: Qt.rgba(1, 1, 1, 0.08)

    Label {
        anchors.centerIn: parent
        text: tile.label
        color: tile.current ? "black" : "white"
        font.pixelSize: tile.size * 0.33
        font.bold: tile.current
    }
    Rectangle {
        objectName: "downloadedDot"
        visible: tile.downloaded && !tile.current
        width: 7
        height: 7
        radius: 3.5
        color: "#4CAF50"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
    }
    TapHandler {
        id: tap
        onTapped: tile.tapped()
    }
    // Reachable by the keyboard and a remote: Select, Enter or Space plays it.
    activeFocusOnTab: true
    Keys.onPressed: event => {
        if (!event.isAutoRepeat && (event.key === Qt.Key_Select || event.key === Qt.Key_Enter
                                    || event.key === Qt.Key_Return || event.key === Qt.Key_Space)) {
            tile.tapped()
            event.accepted = true
        }
    }
}
