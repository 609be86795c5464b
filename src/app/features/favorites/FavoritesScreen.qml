import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The saved positions: a tap resumes one, a swipe to the start deletes it,
// and the gold button keeps the position of what is loaded now.
Item {
    id: screen
    objectName: "favoritesScreen"
    required property LumoraAppState appState
    property bool isTV: false
    property alias controller: favorites
    readonly property bool hasCurrent: appState.playback.hasCurrentChapter


    FavoritesController {
        id: favorites
        objectName: "favoritesController"
        appState: screen.appState
    }

    // The page stays built once visited: a favourite saved elsewhere (the
    // like button) shows when the page comes back.
    onVisibleChanged: if (visible) favorites.load()
    Connections {
        target: screen.appState.view
        // The flash goes on when a favourite was saved; its going off
        // saved nothing.
        function onFavoriteFlashChanged() {
            if (screen.appState.view.favoriteFlash)
                favorites.load()
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: favorites.loading
        visible: running
        palette.dark: Theme.accent
    }

    FavoritesEmptyView {
        anchors.fill: parent
        visible: !favorites.loading && favorites.entries.length === 0
        currentName: screen.hasCurrent ? screen.appState.playback.currentChapter.displayName : ""
        onAddRequested: favorites.addCurrent()
    }

    ListView {
        id: list
        objectName: "favoritesList"
        // On a television set the arrows go from control to control,
        // the page's own way; the list's key navigation would move its
        // current row instead and keep the arrows from what lies around.
        keyNavigationEnabled: !screen.isTV
        anchors.fill: parent
        visible: !favorites.loading && favorites.entries.length > 0
        clip: true
        topMargin: 8
        bottomMargin: 80
        leftMargin: screen.isTV ? 48 : 8
        rightMargin: screen.isTV ? 48 : 8
        model: favorites.entries
        spacing: 4
        ScrollBar.vertical: ScrollBar {}
        delegate: FavoriteRow {
            required property var modelData
            required property int index
            objectName: "favoriteRow_" + index
            width: list.width - list.leftMargin - list.rightMargin
            title: modelData.title
            folderName: modelData.folderName
            time: modelData.time
            isTV: screen.isTV
            onClicked: favorites.play(index)
            onSwiped: if (!favorites.remove(index)) reset()
        }
    }

    GoldButton {
        objectName: "saveFavoriteButton"
        visible: screen.hasCurrent
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        implicitHeight: 48
        text: "Запази позицията"
        iconName: "favorite"
        onClicked: favorites.addCurrent()
    }
}
