import QtQuick
import QtQuick.Controls.Basic
import Lumora

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "Lumora"
    width: 420
    height: 820
    visible: true

    required property LumoraAppState appState
    color: Theme.pageBackground

    // The screens arrive with the main-window work; until then the window
    // shows the page background only.
}
