import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The bar above the pages: the title with search and menu, or, while the
// search is open, the search field with its close button.
Rectangle {
    id: bar
    objectName: "topBar"
    required property LumoraAppState appState
    signal menuChosen(string key)
    color: "transparent"
    implicitHeight: 56

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 4
        spacing: 8
        visible: !bar.appState.searchActive

        MaterialIcon { name: "menu_book"; size: 28; color: Theme.accent }
        Text {
            Layout.fillWidth: true
            text: "Lumora"
            color: "white"
            font.pixelSize: 20
            font.bold: true
        }
        IconButton {
            objectName: "searchButton"
            iconName: "search"
            onClicked: {
                bar.appState.searchActive = true // opens the library too
            }
        }
        IconButton {
            id: menuButton
            objectName: "menuButton"
            iconName: "more_vert"
            onClicked: menu.open()
            Menu {
                id: menu
                objectName: "mainMenu"
                y: menuButton.height
                width: 230
                background: Rectangle { color: Theme.dialog; radius: 8; implicitWidth: 230 }
                Repeater {
                    model: [
                        { key: "help", label: "Помощ", icon: "help_outline" },
                        { key: "download", label: "Свали Библията", icon: "download" },
                        { key: "tutorial", label: "Обучение", icon: "school" },
                        { key: "settings", label: "Настройки", icon: "settings" },
                        { key: "info", label: "Информация", icon: "info_outline" }
                    ]
                    delegate: MenuItem {
                        id: entry
                        required property var modelData
                        objectName: "menu_" + modelData.key
                        height: 48
                        contentItem: RowLayout {
                            spacing: 14
                            MaterialIcon { name: entry.modelData.icon; size: 18; color: Theme.accent }
                            Text { Layout.fillWidth: true; text: entry.modelData.label; color: "white"; font.pixelSize: 15 }
                        }
                        background: Rectangle { color: entry.highlighted ? Qt.rgba(1, 1, 1, 0.08) : "transparent" }
                        onTriggered: bar.menuChosen(modelData.key)
                    }
                }
            }
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 4
        spacing: 4
        visible: bar.appState.searchActive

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
            onTextEdited: bar.appState.searchQuery = text
        }
        IconButton {
            objectName: "searchCloseButton"
            iconName: "close"
            onClicked: {
                bar.appState.searchActive = false // clears the query, and the field follows
            }
        }
    }

    // The field follows the state: closing the search anywhere clears it, and
    // opening it puts the cursor in it at once.
    Connections {
        target: bar.appState
        function onSearchChanged() {
            if (field.text !== bar.appState.searchQuery)
                field.text = bar.appState.searchQuery
            if (bar.appState.searchActive && !field.activeFocus)
                field.forceActiveFocus()
        }
    }
}
