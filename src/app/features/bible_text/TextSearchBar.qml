import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The top bar's search: the field with its two hints, the mode chip and
// close-search. Read by address the first time the search opens, so the
// text's first frame neither builds nor even reads it.
RowLayout {
    id: search
    required property BibleTextController controller
    property int baseSize: 16
    property real sizeFactor: 1
    signal closeRequested()

    function focusField() {
        field.forceActiveFocus()
        field.selectAll()
    }
    // The text a rebuilt screen takes up, the keys in the field after it.
    function takeUp(text) {
        field.text = text
        field.cursorPosition = text.length
        field.forceActiveFocus()
    }
    readonly property string text: field.text
    // Cleared, and no longer where the keys go.
    function clearField() {
        field.clear()
        field.focus = false
    }

    spacing: 2

    TextField {
        id: field
        objectName: "textSearchField"
        Layout.fillWidth: true
        placeholderText: search.controller.wholeBible ? "Търси в цялата Библия..." : "Търси в тази глава..."
        placeholderTextColor: Qt.rgba(1, 1, 1, 0.4)
        color: "white"
        font.pixelSize: search.baseSize - 1
        selectByMouse: true
        background: Rectangle {
            radius: 8
            color: Qt.rgba(1, 1, 1, 0.08)
            border.width: field.activeFocus ? 1 : 0
            border.color: Theme.accent
        }
        onTextEdited: search.controller.setSearchText(text)
    }
    AbstractButton {
        id: chip
        objectName: "modeChip"
        focusPolicy: Qt.NoFocus
        hoverEnabled: true
        readonly property bool whole: search.controller.wholeBible
        text: whole ? "Библия" : "Глава"
        leftPadding: 12
        rightPadding: 12
        implicitHeight: Math.round(30 * search.sizeFactor)
        implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
        contentItem: Text {
            text: chip.text
            color: chip.whole ? Theme.accent : Qt.rgba(1, 1, 1, 0.6)
            font.pixelSize: search.baseSize - 3
            font.bold: chip.whole
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: height / 2
            color: chip.whole ? Qt.rgba(0.773, 0.627, 0.349, 0.18) : Qt.rgba(1, 1, 1, chip.hovered ? 0.12 : 0.07)
            border.width: chip.whole ? 1 : 0
            border.color: Theme.accent
        }
        onClicked: search.controller.toggleWholeBible()
    }
    TextBarButton {
        objectName: "closeSearchButton"
        iconName: "search_off"
        iconSize: Math.round(24 * search.sizeFactor)
        tip: "Затвори търсенето"
        onClicked: search.closeRequested()
    }
}
