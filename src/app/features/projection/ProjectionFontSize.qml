import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The size of the projected text: smaller, the size with "pt", larger.
RowLayout {
    id: row
    required property ProjectionController controller
    spacing: 0

    IconButton {
        objectName: "fontDecrease"
        iconName: "remove"
        focusPolicy: Qt.NoFocus
        enabled: row.controller.fontSize > row.controller.minFontSize
        onClicked: row.controller.stepFontSize(-1)
    }
    Label {
        objectName: "fontSizeLabel"
        Layout.minimumWidth: 44
        horizontalAlignment: Text.AlignHCenter
        text: row.controller.fontSize + "pt"
        color: "white"
        font.pixelSize: 14
    }
    IconButton {
        objectName: "fontIncrease"
        iconName: "add"
        focusPolicy: Qt.NoFocus
        enabled: row.controller.fontSize < row.controller.maxFontSize
        onClicked: row.controller.stepFontSize(1)
    }
}
