import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The listening calendar: marked days in gold; a marked day lists what was
// heard that day, and a row resumes it. The window loads the rows first.
Dialog {
    id: dialog
    objectName: "historyDialog"
    property alias entries: view.entries
    property alias bibleModel: view.bibleModel
    property alias worshipModel: view.worshipModel
    readonly property alias view: view
    signal selected(var chapter, real seconds)

    modal: true
    focus: true
    anchors.centerIn: parent
    padding: 16
    topPadding: 8
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: view.reset()

    HistoryView { id: view }

    background: Rectangle { color: Theme.dialog; radius: 16 }

    header: RowLayout {
        spacing: 4
        Item { implicitWidth: 8 }
        IconButton {
            objectName: "historyBack"
            visible: view.selectedDay !== ""
            iconName: "arrow_back"
            color: Theme.accent
            onClicked: view.selectedDay = ""
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.bottomMargin: 8
            text: "Календар на слушанията"
            color: "white"
            font.pixelSize: 18
            wrapMode: Text.Wrap
        }
    }

    // The one item inside is the dialog's content, sized by it.
    Item {
        implicitWidth: 320
        implicitHeight: view.selectedDay === "" ? calendar.implicitHeight : dayList.implicitHeight

        ColumnLayout {
            id: calendar
            objectName: "historyCalendar"
            visible: view.selectedDay === ""
            width: 320
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                IconButton {
                    objectName: "historyPrevMonth"
                    iconName: "chevron_left"
                    onClicked: view.monthOffset = view.monthOffset - 1
                }
                Text {
                    objectName: "historyMonthTitle"
                    Layout.fillWidth: true
                    text: view.monthTitle
                    color: Theme.accent
                    font.pixelSize: 16
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                }
                IconButton {
                    objectName: "historyNextMonth"
                    iconName: "chevron_right"
                    onClicked: view.monthOffset = view.monthOffset + 1
                }
            }

            Grid {
                id: grid
                objectName: "historyGrid"
                Layout.fillWidth: true
                columns: 7
                readonly property real cell: 320 / 7
                Repeater {
                    model: ["Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Нд"]
                    delegate: Text {
                        required property string modelData
                        width: grid.cell
                        height: 22
                        text: modelData
                        color: Qt.rgba(1, 1, 1, 0.45)
                        font.pixelSize: 11
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
                Repeater {
                    objectName: "historyCells"
                    model: view.cells
                    delegate: Item {
                        id: cell
                        required property var modelData
                        required property int index
                        objectName: modelData.day > 0 ? "historyDay_" + modelData.day : "historyEmpty_" + index
                        width: grid.cell
                        height: grid.cell
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: 1
                            radius: width / 2
                            visible: cell.modelData.day > 0
                            color: cell.modelData.marked ? Theme.accent
                                 : cell.modelData.today ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
                            Text {
                                anchors.centerIn: parent
                                text: cell.modelData.day
                                color: cell.modelData.marked ? "black" : "white"
                                font.pixelSize: 13
                                font.bold: cell.modelData.marked || cell.modelData.today
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: cell.modelData.marked
                            onClicked: view.selectedDay = cell.modelData.key
                        }
                    }
                }
            }
        }

        ColumnLayout {
            id: dayList
            visible: view.selectedDay !== ""
            width: 320
            spacing: 8
            Text {
                objectName: "historyDayTitle"
                Layout.fillWidth: true
                text: view.dayTitle
                color: Theme.accent
                font.pixelSize: 16
                font.bold: true
                wrapMode: Text.Wrap
            }
            ListView {
                objectName: "historyDayList"
                Layout.fillWidth: true
                Layout.preferredHeight: 280
                clip: true
                model: view.dayRows
                delegate: ItemDelegate {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "historyRow_" + index
                    width: ListView.view.width
                    contentItem: ColumnLayout {
                        spacing: 2
                        Text { Layout.fillWidth: true; text: row.modelData.title; color: "white"; font.pixelSize: 13; elide: Text.ElideRight }
                        Text { text: row.modelData.subtitle; color: Qt.rgba(1, 1, 1, 0.5); font.pixelSize: 12 }
                    }
                    background: Rectangle { color: row.pressed ? Qt.rgba(1, 1, 1, 0.08) : "transparent"; radius: 8 }
                    onClicked: {
                        const chapter = modelData.chapter
                        const seconds = modelData.position
                        dialog.close()
                        dialog.selected(chapter, seconds)
                    }
                }
                ScrollIndicator.vertical: ScrollIndicator {}
            }
        }
    }

    footer: Item {
        implicitHeight: closeButton.implicitHeight + 12
        FlatTextButton {
            id: closeButton
            objectName: "historyClose"
            anchors.right: parent.right
            anchors.rightMargin: 16
            text: "Затвори"
            color: Theme.accent
            onClicked: dialog.close()
        }
    }
}
