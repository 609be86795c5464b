import QtQuick
import Lumora

// The television layout: the sidebar with the four destinations on the
// left, the chosen screen on the right. Select on a sidebar item opens its
// page and moves the focus into it; Arrow Left that nothing in the page used
// goes back to the sidebar, Arrow Right into the page again. The layout only
// listens: every key goes on to the window as well.
FocusScope {
    id: layout
    objectName: "tvLayout"
    required property LumoraAppState appState
    readonly property int selectedIndex: Math.max(0, Math.min(3, appState.view.tabIndex))
    // The focus is meant to be in the sidebar (changed only by the arrows
    // and by a choice).
    property bool sidebarFocused: false

    signal speedRequested()
    signal sleepTimerRequested()
    signal historyRequested()
    signal alternateRequested()

    function choose(index: int) {
        layout.appState.view.tabIndex = index
        layout.sidebarFocused = false
        // The page of a new choice is made in this same turn; its controls
        // are laid out by the next frame.
        Qt.callLater(layout.enterContent)
    }
    function enterContent() {
        if (layout.selectedIndex === 0 && playerSlot.item)
            (playerSlot.item as Item).forceActiveFocus()
        else if (!arrows.enter())
            contentScope.forceActiveFocus()
    }
    function focusSidebar() {
        const item = sidebar.itemAt(layout.selectedIndex)
        if (item)
            item.forceActiveFocus()
    }

    Keys.onPressed: event => {
        event.accepted = false
        if (event.modifiers !== Qt.NoModifier && event.modifiers !== Qt.KeypadModifier)
            return
        if (event.key === Qt.Key_Left && !layout.sidebarFocused) {
            layout.sidebarFocused = true
            layout.focusSidebar()
        } else if (event.key === Qt.Key_Right && layout.sidebarFocused) {
            layout.sidebarFocused = false
            layout.enterContent()
        }
    }

    // The mark of the control the remote is on, laid over that control (so
    // it scrolls with it); none on the player, which uses the keys itself.
    readonly property Item focusedControl: {
        const item = layout.Window.activeFocusItem
        return item && item !== contentScope && item.activeFocusOnTab && arrows.contains(contentScope, item)
            ? item : null
    }
    FocusFrame {
        objectName: "tvFocusFrame"
        parent: layout.focusedControl ? layout.focusedControl : layout
        shown: layout.focusedControl !== null
    }

    TvSidebar {
        id: sidebar
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        selectedIndex: layout.selectedIndex
        onChosen: index => layout.choose(index)
    }

    FocusScope {
        id: contentScope
        objectName: "tvContent"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: sidebar.right
        anchors.right: parent.right
        focus: true

        // Arrows move between the controls of the pages; the player uses
        // them itself.
        DirectionalFocus {
            id: arrows
            scope: contentScope
            enabled: layout.selectedIndex !== 0
        }

        // The player is made each time it is chosen; the other pages stay
        // once visited, with their scroll and tabs.
        Loader {
            id: playerSlot
            objectName: "tvPage0"
            anchors.fill: parent
            active: layout.selectedIndex === 0
            focus: active
            sourceComponent: TvPlayerScreen {
                clock: layout.appState.clock
                currentChapter: layout.appState.playback.currentChapter
                source: layout.appState.playback.source
                isPlaying: layout.appState.playback.isPlaying
                loopMode: layout.appState.playback.loopMode
                speed: layout.appState.playback.speed
                alternateEnabled: layout.appState.playback.altEnabled
                bgmEnabled: layout.appState.bgm.enabled
                onPlayPause: layout.appState.playback.playPause()
                onNext: layout.appState.playback.skipNext()
                onPrevious: layout.appState.playback.skipPrevious()
                onSeekBy: seconds => layout.appState.playback.seekRelative(seconds)
                onSeekTo: ms => layout.appState.playback.seekTo(ms)
                onSpeedTap: layout.speedRequested()
                onToggleRepeat: layout.appState.playback.toggleRepeat()
                onAlternateToggle: layout.appState.playback.toggleAlternate()
                onBgmToggleEnabled: layout.appState.backgroundMusic.toggleEnabled()
            }
        }

        component PageSlot: Loader {
            id: slot
            required property int index
            required property url page
            readonly property bool shown: layout.selectedIndex === index
            property bool visited: shown
            onShownChanged: if (shown) visited = true
            anchors.fill: parent
            active: visited
            visible: shown
            Component.onCompleted: setSource(page, { appState: layout.appState, isTV: true })
        }
        PageSlot {
            objectName: "tvPage1"
            index: 1
            page: "qrc:/Lumora/LibraryScreen.qml"
        }
        PageSlot {
            objectName: "tvPage2"
            index: 2
            page: "qrc:/Lumora/FavoritesScreen.qml"
        }
        PageSlot {
            id: settingsSlot
            objectName: "tvPage3"
            index: 3
            page: "qrc:/Lumora/SettingsScreen.qml"
            onLoaded: {
                const settings = item as SettingsScreen
                settings.sleepTimerRequested.connect(layout.sleepTimerRequested)
                settings.speedRequested.connect(layout.speedRequested)
                settings.historyRequested.connect(layout.historyRequested)
                settings.alternateRequested.connect(layout.alternateRequested)
            }
        }
    }
}
