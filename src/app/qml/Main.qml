import QtQuick
import QtQuick.Controls.Basic

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "Lumora"
    width: 420
    height: 820
    visible: true
    color: Theme.pageBackground

    // The screens arrive with the main-window work; until then the window
    // shows the page background only.
}
