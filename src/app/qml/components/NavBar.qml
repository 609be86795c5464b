import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The bottom navigation: three pages and "Харесай", which saves the present
// position as a favourite and leaves the page as it is.
Rectangle {
    id: nav
    objectName: "navBar"
    required property LumoraAppState appState
    readonly property int selected: Math.max(0, Math.min(2, appState.view.tabIndex))
    color: "black"
    implicitHeight: 64

    // The state closes the search and the text when their page is left.
    function choosePage(index) {
        appState.view.tabIndex = index
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        Repeater {
            model: [
                { key: "navHome", label: "Начало", icon: "home", selectedIcon: "home" },
                { key: "navList", label: "Списък", icon: "list", selectedIcon: "list" },
                { key: "navFavorites", label: "Любими", icon: "favorite_border", selectedIcon: "favorite" },
                { key: "navLike", label: "Харесай", icon: "thumb_up_off_alt", selectedIcon: "thumb_up" }
            ]
            delegate: AbstractButton {
                id: item
                required property var modelData
                required property int index
                readonly property bool isLike: index === 3
                readonly property bool chosen: !isLike && index === nav.selected
                objectName: modelData.key
                Layout.fillWidth: true
                Layout.fillHeight: true
                onClicked: isLike ? nav.appState.playback.saveFavorite() : nav.choosePage(index)
                contentItem: ColumnLayout {
                    spacing: 2
                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 56
                        implicitHeight: 30
                        radius: 15
                        color: item.chosen ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.2) : "transparent"
                        MaterialIcon {
                            objectName: item.modelData.key + "Icon"
                            anchors.centerIn: parent
                            name: item.chosen ? item.modelData.selectedIcon : item.modelData.icon
                            size: 24
                            color: item.chosen ? Theme.accent : Qt.rgba(1, 1, 1, 0.7)
                            scale: item.isLike && nav.appState.view.favoriteFlash ? 1.4 : 1.0
                            Behavior on scale { NumberAnimation { duration: 300 } }
                        }
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: item.modelData.label
                        color: item.chosen ? Theme.accent : Qt.rgba(1, 1, 1, 0.7)
                        font.pixelSize: 12
                        font.bold: item.chosen
                    }
                }
                background: null
            }
        }
    }
}
