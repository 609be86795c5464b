import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// N Bible chapters, then M worship songs, and back.
LumoraDialog {
    id: dialog
    objectName: "alternateDialog"
    required property LumoraAppState appState
    title: "Редуване"

    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: "Автоматично редуване"
            color: "white"
            font.pixelSize: 15
            font.bold: true
            wrapMode: Text.Wrap
        }
        Switch {
            id: toggle
            objectName: "altSwitch"
            checked: dialog.appState.playback.altEnabled
            onToggled: dialog.appState.playback.altEnabled = checked
            indicator: Rectangle {
                implicitWidth: 46
                implicitHeight: 26
                x: toggle.leftPadding
                y: parent.height / 2 - height / 2
                radius: 13
                color: toggle.checked ? Theme.accent : Qt.rgba(1, 1, 1, 0.24)
                Rectangle {
                    x: toggle.checked ? parent.width - width - 3 : 3
                    y: 3
                    width: 20
                    height: 20
                    radius: 10
                    color: toggle.checked ? Theme.textOnAccent : "white"
                    Behavior on x { NumberAnimation { duration: 120 } }
                }
            }
        }
    }

    component Counter: RowLayout {
        id: counter
        property string label
        property string key
        property int value
        signal changeBy(int delta)
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: counter.label
            color: "white"
            font.pixelSize: 14
        }
        IconButton {
            objectName: "alt" + counter.key + "Minus"
            iconName: "remove"
            iconSize: 20
            enabled: counter.value > 1
            onClicked: counter.changeBy(-1)
        }
        Text {
            objectName: "alt" + counter.key + "Count"
            Layout.minimumWidth: 28
            text: counter.value
            color: "white"
            font.pixelSize: 18
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
        }
        IconButton {
            objectName: "alt" + counter.key + "Plus"
            iconName: "add"
            iconSize: 20
            enabled: counter.value < 50
            onClicked: counter.changeBy(1)
        }
    }

    Counter {
        visible: dialog.appState.playback.altEnabled
        label: "Библия (глави):"
        key: "Bible"
        value: dialog.appState.playback.altBibleTarget
        onChangeBy: delta => dialog.appState.playback.altBibleTarget = value + delta // the state keeps it within 1…50
    }
    Counter {
        visible: dialog.appState.playback.altEnabled
        label: "Хваление (песни):"
        key: "Worship"
        value: dialog.appState.playback.altWorshipTarget
        onChangeBy: delta => dialog.appState.playback.altWorshipTarget = value + delta // the state keeps it within 1…50
    }
    Text {
        objectName: "altSummary"
        visible: dialog.appState.playback.altEnabled
        Layout.fillWidth: true
        text: PlayerFormat.alternateText(dialog.appState.playback.altBibleTarget, dialog.appState.playback.altWorshipTarget)
        color: Theme.accent
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
