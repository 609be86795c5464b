import QtQuick
import QtQuick.Controls.Basic
import Lumora

// A button of the text screen. It never takes the keyboard focus, so Space
// keeps playing and pausing instead of pressing the last button clicked.
// Its tooltip is made only when the pointer rests on it.
IconButton {
    id: button
    property string tip: ""
    focusPolicy: Qt.NoFocus

    Loader {
        active: button.tip !== "" && button.hovered
        sourceComponent: ToolTip {
            visible: true
            delay: 600
            text: button.tip
        }
    }
}
