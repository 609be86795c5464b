import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The speed of the source that was playing when the dialog opened.
LumoraDialog {
    id: dialog
    objectName: "speedDialog"
    required property LumoraAppState appState
    property int dialogSource: Source.Bible
    property real value: 1.0

    title: PlayerFormat.speedDialogTitle(dialogSource, value)
    closeColor: Theme.accent
    // A remote starts on the slider: Left and Right change the speed.
    keys.initialControl: slider
    onAboutToShow: {
        dialogSource = appState.playback.source
        value = dialogSource === Source.Bible ? appState.playback.speedBible : appState.playback.speedWorship
    }

    function apply(v) {
        value = v
        appState.playback.setSpeedFor(dialogSource, v)
    }

    Slider {
        id: slider
        objectName: "speedSlider"
        Layout.fillWidth: true
        from: 0.5
        to: 2.5
        stepSize: 0
        value: dialog.value
        onMoved: dialog.apply(value)
        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 4
            radius: 2
            color: Qt.rgba(1, 1, 1, 0.24)
            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: Theme.accent
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: 20
            height: 20
            radius: 10
            color: Theme.accent
        }
    }

    Flow {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: [0.75, 1.0, 1.25, 1.5, 2.0]
            delegate: AbstractButton {
                id: chip
                required property real modelData
                readonly property bool selected: PlayerFormat.isChipSelected(dialog.value, modelData)
                objectName: "speedChip_" + PlayerFormat.chipText(modelData)
                implicitWidth: implicitContentWidth + 24
                implicitHeight: 34
                onClicked: dialog.apply(modelData)
                contentItem: Text {
                    text: PlayerFormat.chipText(chip.modelData)
                    color: chip.selected ? Theme.textOnAccent : "white"
                    font.bold: chip.selected
                    font.pixelSize: 14
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 17
                    color: chip.selected ? Theme.accent : Qt.rgba(1, 1, 1, 0.10)
                    border.color: chip.selected ? Theme.accent : Qt.rgba(1, 1, 1, 0.24)
                    border.width: 1
                }
            }
        }
    }
}
