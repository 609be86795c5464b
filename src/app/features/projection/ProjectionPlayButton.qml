import QtQuick
import QtQuick.Controls.Basic
import Lumora

// The circular gold play/pause button.
AbstractButton {
    id: button
    property bool playing: false
    property real diameter: 52
    implicitWidth: diameter
    implicitHeight: diameter
    focusPolicy: Qt.NoFocus
    contentItem: MaterialIcon {
        name: button.playing ? "pause" : "play_arrow"
        size: button.diameter * 0.55
        color: "black"
    }
    background: Rectangle {
        radius: width / 2
        color: button.pressed ? Qt.darker(Theme.accent, 1.2) : Theme.accent
    }
}
