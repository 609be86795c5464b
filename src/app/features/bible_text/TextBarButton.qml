import QtQuick
import QtQuick.Controls.Basic
import Lumora

// A button of the text screen. It never takes the keyboard focus, so Space
// keeps playing and pausing instead of pressing the last button clicked.
IconButton {
    id: button
    property string tip: ""
    focusPolicy: Qt.NoFocus
    ToolTip.visible: tip !== "" && hovered
    ToolTip.delay: 600
    ToolTip.text: tip
}
