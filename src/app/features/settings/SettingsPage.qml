import QtQuick
import Lumora

// The settings screen as the window pushes it, with its way back. The window
// pushes it by address, so the file dialogs it needs are loaded when it
// first opens, not at start.
Item {
    id: page
    objectName: "settingsPage"
    required property LumoraAppState appState
    property bool isTV: false

    signal sleepTimerRequested()
    signal back()

    SettingsScreen {
        anchors.fill: parent
        appState: page.appState
        isTV: page.isTV
        onSleepTimerRequested: page.sleepTimerRequested()
    }
    IconButton {
        objectName: "settingsBack"
        x: 4
        y: 4
        iconName: "arrow_back"
        color: Theme.accent
        onClicked: page.back()
    }
}
