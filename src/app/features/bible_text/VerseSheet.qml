import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The sheet of one verse: its number and text, "play from here" while the
// duration is known, and "copy verse".
TextSheet {
    id: sheet
    objectName: "verseSheet"
    // What BibleTextController.verseSheet gives for the verse.
    property var verse: ({})
    property int verseIndex: -1
    property int baseSize: 16
    signal playFrom(real ms)
    signal copy()

    ColumnLayout {
        spacing: 4
        Text {
            objectName: "verseSheetTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            text: "Стих " + (sheet.verse.number ?? "")
            color: Theme.accent
            font.pixelSize: sheet.baseSize + 2
            font.bold: true
        }
        Text {
            objectName: "verseSheetText"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 8
            text: sheet.verse.text ?? ""
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.85)
            font.pixelSize: sheet.baseSize - 1
            wrapMode: Text.Wrap
            lineHeight: 1.3
        }
        SheetEntry {
            objectName: "playFromHere"
            visible: sheet.verse.offered === true
            iconName: "play_arrow"
            title: "Пусни от тук"
            subtitle: sheet.verse.time ?? ""
            onClicked: {
                sheet.close()
                sheet.playFrom(sheet.verse.seekMs)
            }
        }
        SheetEntry {
            objectName: "copyVerse"
            iconName: "content_copy"
            title: "Копирай стих"
            onClicked: {
                sheet.copy()
                sheet.close()
            }
        }
    }

    component SheetEntry: ItemDelegate {
        id: entry
        property string iconName
        property string title
        property string subtitle
        Layout.fillWidth: true
        focusPolicy: Qt.NoFocus
        leftPadding: 20
        rightPadding: 20
        implicitHeight: subtitle !== "" ? 60 : 52
        contentItem: RowLayout {
            spacing: 16
            MaterialIcon {
                Layout.preferredWidth: 24
                name: entry.iconName
                size: 24
                color: Theme.accent
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    text: entry.title
                    color: "white"
                    font.pixelSize: sheet.baseSize
                }
                Text {
                    Layout.fillWidth: true
                    objectName: entry.objectName + "Subtitle"
                    visible: entry.subtitle !== ""
                    text: entry.subtitle
                    color: Theme.dimmed
                    font.pixelSize: sheet.baseSize - 3
                }
            }
        }
        background: Rectangle {
            color: entry.pressed ? Qt.rgba(1, 1, 1, 0.1) : entry.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
        }
    }
}
