import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// Stops playback after N minutes or after N chapters.
LumoraDialog {
    id: dialog
    objectName: "sleepTimerDialog"
    required property LumoraAppState appState
    property bool chaptersTab: false
    readonly property bool timerRunning: PlayerFormat.isTimerActive(appState.sleep.minutesLeft, appState.sleep.chaptersLeft)

    title: "Таймер"
    onAboutToShow: {
        chaptersTab = false
        list.positionViewAtBeginning()
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 0
        Repeater {
            model: [{ key: "Minutes", label: "Минути", chapters: false }, { key: "Chapters", label: "Глави", chapters: true }]
            delegate: AbstractButton {
                id: tab
                required property var modelData
                readonly property bool chosen: dialog.chaptersTab === modelData.chapters
                objectName: "sleepTab" + modelData.key
                Layout.fillWidth: true
                implicitHeight: 40
                onClicked: {
                    dialog.chaptersTab = modelData.chapters
                    list.positionViewAtBeginning()
                }
                contentItem: Text {
                    text: tab.modelData.label
                    color: tab.chosen ? Theme.accent : Theme.dimmed
                    font.pixelSize: 15
                    font.bold: tab.chosen
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Item {
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 2
                        color: Theme.accent
                        visible: tab.chosen
                    }
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "sleepEntries"
        Layout.fillWidth: true
        Layout.preferredHeight: 200
        clip: true
        // The arrows move the focus from entry to entry and on to the tabs
        // and buttons around the list, as everywhere in the dialog.
        keyNavigationEnabled: false
        // 5, 10 ... 120 minutes, or 1 ... 20 chapters.
        model: dialog.chaptersTab ? 20 : 24
        delegate: ItemDelegate {
            id: entry
            required property int index
            readonly property int amount: dialog.chaptersTab ? index + 1 : (index + 1) * 5
            objectName: (dialog.chaptersTab ? "chaptersEntry_" : "minutesEntry_") + amount
            width: ListView.view.width
            height: 44
            focusPolicy: Qt.StrongFocus
            text: dialog.chaptersTab ? PlayerFormat.chaptersText(amount) : PlayerFormat.minutesText(amount)
            contentItem: Text {
                text: entry.text
                color: "white"
                font.pixelSize: 15
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle { color: entry.pressed ? Qt.rgba(1, 1, 1, 0.08) : "transparent" }
            onClicked: {
                dialog.close()
                if (dialog.chaptersTab)
                    dialog.appState.sleep.setChapters(amount)
                else
                    dialog.appState.sleep.setMinutes(amount)
            }
        }
        ScrollIndicator.vertical: ScrollIndicator {}
    }

    Rectangle {
        Layout.fillWidth: true
        height: 1
        color: Qt.rgba(1, 1, 1, 0.12)
        visible: dialog.timerRunning
    }

    AbstractButton {
        id: cancelButton
        objectName: "cancelTimerButton"
        visible: dialog.timerRunning
        Layout.fillWidth: true
        implicitHeight: 44
        onClicked: {
            dialog.close()
            dialog.appState.sleep.cancel()
        }
        contentItem: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            MaterialIcon { name: "cancel"; size: 20; color: Theme.timerOn }
            Text { text: "Отмени таймера"; color: Theme.timerOn; font.pixelSize: 15; font.bold: true }
            Item { Layout.fillWidth: true }
        }
        background: Rectangle {
            radius: 8
            color: cancelButton.pressed ? Qt.rgba(1, 0.3, 0.3, 0.2) : Qt.rgba(1, 0.3, 0.3, 0.08)
        }
    }
}
