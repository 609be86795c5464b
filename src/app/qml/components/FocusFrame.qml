import QtQuick
import Lumora

// The mark of the control the keyboard or remote is on: a white frame over
// it, plain on dark rows and on the gold of what is current alike. It only
// shows for focus that arrived by keys, never after a click.
Rectangle {
    property bool shown: false
    anchors.fill: parent
    visible: shown
    z: 10
    radius: 8
    color: Theme.focusFill
    border.width: Theme.focusRingWidth
    border.color: Theme.focusRing
}
