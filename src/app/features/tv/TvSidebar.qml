import QtQuick
import Lumora

// The television sidebar: the name of the program and the four
// destinations, one above the other. Up and Down walk the items.
Rectangle {
    id: sidebar
    objectName: "tvSidebar"
    property int selectedIndex: 0
    signal chosen(int index)

    // The destinations, in the layout's order.
    readonly property var destinations: [
        { icon: "home", label: "Начало" },
        { icon: "library_music", label: "Списък" },
        { icon: "favorite_border", label: "Любими" },
        { icon: "settings", label: "Настройки" }
    ]

    function itemAt(index: int): Item {
        return items.itemAt(index)
    }

    width: 200
    color: "#0A0F1E"

    Column {
        anchors.fill: parent
        anchors.topMargin: 32
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8

        Text {
            width: parent.width
            text: "Lumora"
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 22
            font.bold: true
            color: Theme.accent
        }
        Item { width: 1; height: 8 }
        Rectangle {
            width: parent.width
            height: 1
            color: Qt.rgba(1, 1, 1, 0.12)
        }
        Item { width: 1; height: 8 }
        Repeater {
            id: items
            model: sidebar.destinations
            TvSidebarItem {
                required property var modelData
                objectName: "tvSidebarItem" + index
                width: parent.width
                iconName: modelData.icon
                label: modelData.label
                selected: index === sidebar.selectedIndex
                onChosen: i => sidebar.chosen(i)
                KeyNavigation.up: index > 0 ? items.itemAt(index - 1) : null
                KeyNavigation.down: index < 3 ? items.itemAt(index + 1) : null
            }
        }
    }
}
