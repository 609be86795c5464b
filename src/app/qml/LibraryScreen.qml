import QtQuick
import QtQuick.Controls.Basic

// Filled in with the library, favourites and settings work.
Item {
    id: screen
    objectName: "libraryScreen"
    required property var appState
    property bool isTV: false

    Label {
        anchors.centerIn: parent
        text: "LibraryScreen"
        color: "white"
    }
}
