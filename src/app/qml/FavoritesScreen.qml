import QtQuick
import QtQuick.Controls.Basic

// Filled in with the library, favourites and settings work.
Item {
    id: screen
    objectName: "favoritesScreen"
    required property var appState
    property bool isTV: false

    Label {
        anchors.centerIn: parent
        text: "FavoritesScreen"
        color: "white"
    }
}
