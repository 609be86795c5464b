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
}
