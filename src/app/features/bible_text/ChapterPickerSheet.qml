import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The book and chapter picker: the books of the Bible list, then the
// chapters of the book chosen in a grid of five, the chapter shown in gold.
TextSheet {
    id: sheet
    objectName: "chapterPickerSheet"
    property ChapterListModel chapters
    property string currentId: ""
    property int baseSize: 16
    signal chapterChosen(var chapter)

    resizable: true
    onAboutToShow: picker.book = ""

    ChapterPicker {
        id: picker
        chapterModel: sheet.chapters
    }

    ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: picker.book === "" ? 20 : 4
            Layout.rightMargin: 20
            Layout.preferredHeight: 48
            spacing: 4
            TextBarButton {
                objectName: "pickerBack"
                visible: picker.book !== ""
                iconName: "arrow_back"
                onClicked: picker.book = ""
            }
            Text {
                objectName: "pickerTitle"
                Layout.fillWidth: true
                text: picker.book === "" ? "Избери книга" : picker.book
                color: "white"
                font.pixelSize: sheet.baseSize + 2
                font.bold: true
                elide: Text.ElideRight
            }
        }

        ListView {
            id: bookList
            objectName: "pickerBooks"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: picker.book === ""
            clip: true
            model: picker.books
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                id: bookRow
                required property int index
                required property string modelData
                objectName: "pickerBook_" + index
                width: ListView.view.width
                focusPolicy: Qt.NoFocus
                leftPadding: 20
                rightPadding: 12
                contentItem: RowLayout {
                    Text {
                        Layout.fillWidth: true
                        text: bookRow.modelData
                        color: "white"
                        font.pixelSize: sheet.baseSize
                        elide: Text.ElideRight
                    }
                    MaterialIcon { name: "chevron_right"; size: 22; color: Theme.dimmed }
                }
                background: Rectangle {
                    color: bookRow.pressed ? Qt.rgba(1, 1, 1, 0.1) : bookRow.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
                }
                onClicked: picker.book = modelData
            }
        }

        GridView {
            id: grid
            objectName: "pickerChapters"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            visible: picker.book !== ""
            clip: true
            model: picker.bookChapters
            cellWidth: Math.floor(width / 5)
            cellHeight: Math.max(48, Math.round(sheet.baseSize * 3))
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: AbstractButton {
                id: cell
                required property int index
                required property var modelData
                readonly property bool current: modelData.id === sheet.currentId
                objectName: "pickerChapter_" + index
                width: grid.cellWidth
                height: grid.cellHeight
                focusPolicy: Qt.NoFocus
                hoverEnabled: true
                contentItem: Item {}
                background: Rectangle {
                    anchors.fill: parent
                    anchors.margins: 4
                    radius: 8
                    color: cell.current ? Qt.rgba(0.773, 0.627, 0.349, 0.2)
                                        : cell.pressed ? Qt.rgba(1, 1, 1, 0.14)
                                        : cell.hovered ? Qt.rgba(1, 1, 1, 0.09) : Qt.rgba(1, 1, 1, 0.05)
                    border.width: cell.current ? 1 : 0
                    border.color: Theme.accent
                    Text {
                        anchors.centerIn: parent
                        text: cell.modelData.label
                        color: cell.current ? Theme.accent : "white"
                        font.bold: cell.current
                        font.pixelSize: sheet.baseSize
                    }
                }
                onClicked: {
                    sheet.close()
                    sheet.chapterChosen(modelData.chapter)
                }
            }
        }
    }
}
