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
    // Read from across the room on a television, as the other dialogs.
    scale: parent ? WindowDevice.dialogScale(parent.width, parent.height) : 1
    transformOrigin: Popup.TopLeft
    padding: 16
    topPadding: 8
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: view.reset()

    HistoryView { id: view }

    // Arrows, Select and Back for a remote or a keyboard. A remote starts on
    // the newest marked day of the month, else on the first control.
    readonly property DialogFocus keys: DialogFocus {
        popup: dialog
        initialControl: {
            cells.count // the cells are made anew with each month
            for (let i = view.cells.length - 1; i >= 0; --i) {
                if (view.cells[i].marked)
                    return cells.itemAt(i)
            }
            return null
        }
    }
    readonly property Item keyControl: keys.focusedControl
    readonly property Item frameHome: background
    // The keys follow a change of view: into the day's rows, or back to the
    // day they came from.
    property bool rowWantsFocus: false
    function openDay(key) {
        dialog.rowWantsFocus = dialog.keys.keysInside()
        view.selectedDay = key
        if (dialog.rowWantsFocus)
            Qt.callLater(dialog.focusFirstRow)
    }
    function focusFirstRow() {
        dayRows.forceLayout()
        const row = dayRows.itemAtIndex(0)
        if (row && dialog.rowWantsFocus) {
            dialog.rowWantsFocus = false
            dialog.keys.enter(row)
        }
    }
    function backToCalendar() {
        const day = view.selectedDay
        const keysInside = dialog.keys.keysInside()
        view.selectedDay = ""
        if (!keysInside)
            return
        for (let i = 0; i < view.cells.length; ++i) {
            if (view.cells[i].key === day)
                dialog.keys.enter(cells.itemAt(i))
        }
    }

    background: Rectangle {
        color: Theme.dialog
        radius: 16
        FocusFrame {
            parent: dialog.keyControl ? dialog.keyControl : dialog.frameHome
            shown: dialog.keyControl !== null
        }
    }

    header: RowLayout {
        spacing: 4
        Item { implicitWidth: 8 }
        IconButton {
            objectName: "historyBack"
            visible: view.selectedDay !== ""
            iconName: "arrow_back"
            color: Theme.accent
            onClicked: dialog.backToCalendar()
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
                    id: cells
                    objectName: "historyCells"
                    model: view.cells
                    // Only a day with entries is a control: the arrows go
                    // from one marked day to the next.
                    delegate: AbstractButton {
                        id: cell
                        required property var modelData
                        required property int index
                        objectName: modelData.day > 0 ? "historyDay_" + modelData.day : "historyEmpty_" + index
                        width: grid.cell
                        height: grid.cell
                        enabled: modelData.marked
                        onClicked: dialog.openDay(modelData.key)
                        background: Rectangle {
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
                id: dayRows
                objectName: "historyDayList"
                Layout.fillWidth: true
                Layout.preferredHeight: 280
                clip: true
                keyNavigationEnabled: false
                model: view.dayRows
                delegate: ItemDelegate {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "historyRow_" + index
                    width: ListView.view.width
                    focusPolicy: Qt.StrongFocus
                    // The first row takes the keys that opened its day.
                    Component.onCompleted: if (index === 0 && dialog.rowWantsFocus)
                        Qt.callLater(dialog.focusFirstRow)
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
