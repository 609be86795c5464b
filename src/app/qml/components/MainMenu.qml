import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The top bar's menu of five entries; the window acts on the chosen key.
Menu {
    id: menu
    objectName: "mainMenu"
    signal chosen(string key)
    width: 230
    background: Rectangle { color: Theme.dialog; radius: 8; implicitWidth: 230 }
    Repeater {
        model: [
            { key: "help", label: "Помощ", icon: "help_outline" },
            { key: "download", label: "Свали Библията", icon: "download" },
            { key: "tutorial", label: "Обучение", icon: "school" },
            { key: "settings", label: "Настройки", icon: "settings" },
            { key: "info", label: "Информация", icon: "info_outline" }
        ]
        delegate: MenuItem {
            id: entry
            required property var modelData
            objectName: "menu_" + modelData.key
            height: 48
            contentItem: RowLayout {
                spacing: 14
                MaterialIcon { name: entry.modelData.icon; size: 18; color: Theme.accent }
                Text { Layout.fillWidth: true; text: entry.modelData.label; color: "white"; font.pixelSize: 15 }
            }
            background: Rectangle { color: entry.highlighted ? Qt.rgba(1, 1, 1, 0.08) : "transparent" }
            onTriggered: menu.chosen(modelData.key)
        }
    }
}
