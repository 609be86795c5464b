import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// About the recording and the text, with their rights.
LumoraDialog {
    id: dialog
    objectName: "infoDialog"
    title: "За Аудио Библията"
    closeColor: Theme.accent
    closeBold: true

    Flickable {
        id: infoScroll
        objectName: "infoScroll"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(info.implicitHeight, dialog.bodyRoom)
        contentHeight: info.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // A bar that stays while there is more below, so a line cut at the
        // bottom edge reads as "scroll on", not as the end.
        ScrollBar.vertical: ScrollBar {
            objectName: dialog.objectName + "ScrollBar"
            policy: infoScroll.contentHeight > infoScroll.height + 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: info
            // Clear of the scroll bar.
            width: parent.width - 14
            spacing: 8

            component Line: Text {
                Layout.fillWidth: true
                color: "white"
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }

            Line {
                text: "Библията — аудиозапис на български език"
                color: Theme.accent
                font.pixelSize: 18
                font.bold: true
            }
            Line { text: "Първата пълна аудио Библия на български език: всички 1189 глави на Стария и Новия завет." }
            Line { text: "Четенето следва българския превод на Светото Писание, по който е направен записът." }
            Line { text: "Прочетена е от диктор, глава по глава, спокойно и ясно — за слушане у дома, на път и преди сън." }
            Line { text: "Продължителност: 74 часа и 35 минути"; font.bold: true }
            Line {
                text: "\"Тази книга на закона да се не отдалечава от устата ти; но да размишляваш върху нея денем и нощем…\""
                font.italic: true
            }
            Line { text: "/Исус Навиев 1:8/"; color: Theme.accent; font.pixelSize: 12 }
            Line {
                text: "\"И тъй, вярването е от слушане, а слушането — от Христовото слово.\""
                font.italic: true
            }
            Line { text: "/Римляни 10:17/"; color: Theme.accent; font.pixelSize: 12 }
            Rectangle { Layout.fillWidth: true; height: 1; color: Qt.rgba(1, 1, 1, 0.12) }
            Line { text: "Авторски права:"; color: Theme.accent; font.bold: true }
            Line {
                text: "Текстът на екрана: World English Bible — обществено достояние. Ако сте внесли свой превод, важат неговите права."
                color: Theme.dimmed
                font.pixelSize: 12
            }
            Line {
                text: "Аудиозаписът: всички права принадлежат на издателите на записа; приложението го предава с тяхно разрешение, без промени."
                color: Theme.dimmed
                font.pixelSize: 12
            }
        }
    }
}
