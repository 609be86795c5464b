import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The short guide to every part of the window.
LumoraDialog {
    id: dialog
    objectName: "helpDialog"
    title: "Ръководство"
    titleColor: Theme.accent
    titleBold: true

    readonly property var rows: [
        { section: "Навигация" },
        { icon: "home", title: "Начало", text: "Главният плейър — текуща глава, прогресбар, бутони." },
        { icon: "list", title: "Списък", text: "Библиотека с 3 таба: Библия, Муз. фон, Хваление." },
        { icon: "favorite", title: "Любими", text: "Запазените ви позиции." },
        { icon: "star", title: "Харесай", text: "Запазва текущата позиция в Любими." },
        { section: "Управление" },
        { icon: "speed", title: "Скорост", text: "Натиснете \"x1.00\" → плъзгач 0.5x – 2.5x." },
        { icon: "repeat", title: "Повторение", text: "Нормално → Глава → Папка → Всичко → Разбъркано." },
        { icon: "menu_book", title: "Текст", text: "Показва и скрива библейския текст, синхронизиран с аудиото." },
        { section: "Специални" },
        { icon: "bedtime", title: "Таймер", text: "Спира след N минути или N глави." },
        { icon: "alarm", title: "Будилник", text: "Аларма по дни от седмицата." },
        { icon: "history", title: "История", text: "Календар с всичките ви слушания." },
        { icon: "shuffle", title: "Случайна", text: "Произволна глава/песен." },
        { icon: "swap_horiz", title: "Редуване", text: "N глави Библия → N песни Хваление." },
        { icon: "download", title: "Свали Библията", text: "Сваля всичко за офлайн (~4.5 GB)." },
        { section: "Клавиши" },
        { icon: "keyboard", title: "Интервал", text: "Пуска и спира на пауза." },
        { icon: "keyboard", title: "← / →", text: "Назад / напред с 10 секунди." },
        { icon: "keyboard", title: "Ctrl + ← / →", text: "Предишна / следваща глава или песен." },
        { icon: "keyboard", title: "Ctrl + F", text: "Търсене в списъка." },
        { icon: "keyboard", title: "Ctrl + D", text: "Запазва текущата позиция в Любими." },
        { icon: "keyboard", title: "Мултимедийни клавиши", text: "Работят и когато прозорецът не е отпред." }
    ]

    ListView {
        id: helpList
        objectName: "helpList"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(contentHeight, dialog.bodyRoom)
        clip: true
        spacing: 6
        model: dialog.rows
        delegate: Item {
            id: entry
            required property var modelData
            readonly property bool isSection: !!modelData.section
            // Clear of the scroll bar.
            width: ListView.view.width - 14
            implicitHeight: isSection ? sectionText.implicitHeight : featureRow.implicitHeight
            Text {
                id: sectionText
                visible: entry.isSection
                width: parent.width
                text: entry.modelData.section || ""
                color: Theme.accent
                font.pixelSize: 13
                font.bold: true
                topPadding: 8
            }
            RowLayout {
                id: featureRow
                visible: !entry.isSection
                width: parent.width
                spacing: 12
                MaterialIcon {
                    Layout.alignment: Qt.AlignTop
                    name: entry.modelData.icon || ""
                    size: 20
                    color: Theme.accent
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text { text: entry.modelData.title || ""; color: "white"; font.pixelSize: 13; font.bold: true }
                    Text {
                        Layout.fillWidth: true
                        text: entry.modelData.text || ""
                        color: Theme.dimmed
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
        // A bar that stays while there is more below, so a line cut at the
        // bottom edge reads as "scroll on", not as the end.
        ScrollBar.vertical: ScrollBar {
            objectName: dialog.objectName + "ScrollBar"
            policy: helpList.contentHeight > helpList.height + 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
    }
}
