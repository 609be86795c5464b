import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The top bar while the search is open: the field and its close button.
RowLayout {
    id: row
    required property LumoraAppState appState
    anchors.fill: parent
    anchors.leftMargin: 12
    anchors.rightMargin: 4
    spacing: 4

    // The field follows the state: closing the search anywhere clears it, and
    // opening it puts the cursor in it at once.
    function follow() {
        if (field.text !== appState.view.searchQuery)
            field.text = appState.view.searchQuery
        if (appState.view.searchActive && !field.activeFocus)
            field.forceActiveFocus()
    }
    Component.onCompleted: follow()

    TextField {
        id: field
        objectName: "searchField"
        Layout.fillWidth: true
        placeholderText: "Търсене..."
        placeholderTextColor: Qt.rgba(1, 1, 1, 0.4)
        color: "white"
        font.pixelSize: 16
        selectByMouse: true
        background: Rectangle {
            radius: 8
            color: Qt.rgba(1, 1, 1, 0.08)
            border.width: field.activeFocus ? 1 : 0
            border.color: Theme.accent
        }
        onTextEdited: row.appState.view.searchQuery = text
    }
    IconButton {
        objectName: "searchCloseButton"
        iconName: "close"
        onClicked: {
            row.appState.view.searchActive = false // clears the query, and the field follows
        }
    }
    Connections {
        target: row.appState.view
        function onSearchChanged() { row.follow() }
    }
}
