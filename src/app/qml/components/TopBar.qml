import QtQuick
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
        visible: !bar.appState.view.searchActive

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
                bar.appState.view.searchActive = true // opens the library too
            }
        }
        IconButton {
            id: menuButton
            objectName: "menuButton"
            iconName: "more_vert"
            onClicked: mainMenu.make().open()
            // Made on its first opening: the menu's entries are not needed
            // for the first frame.
            LazyLoader {
                id: mainMenu
                address: "qrc:/Lumora/MainMenu.qml"
                initialProperties: ({ y: menuButton.height })
                onLoaded: (item as MainMenu).chosen.connect(key => bar.menuChosen(key))
            }
        }
    }

    // The search row is made when the search first opens, and then kept:
    // the field follows the state from then on.
    LazyLoader {
        id: search
        anchors.fill: parent
        visible: bar.appState.view.searchActive
        address: "qrc:/Lumora/SearchRow.qml"
        initialProperties: ({ appState: bar.appState })
    }
    Connections {
        target: bar.appState.view
        function onSearchChanged() {
            if (bar.appState.view.searchActive)
                search.make()
        }
    }
}
