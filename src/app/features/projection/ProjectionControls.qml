import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The controls over the full-screen views: shown and hidden with a fade,
// deaf to touches while hidden. The lyrics view adds the editor and the
// stanza buttons.
Item {
    id: controls
    objectName: "projectionControls"
    required property ProjectionRemote remote
    required property ProjectionController controller
    property bool lyrics: false
    readonly property bool withStanzas: lyrics && controller.stanzas.length > 1

    anchors.fill: parent
    opacity: controller.controlsVisible ? 1 : 0
    enabled: controller.controlsVisible
    Behavior on opacity { NumberAnimation { duration: 300 } }

    IconButton {
        objectName: "projectionClose"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 4
        iconName: "close"
        focusPolicy: Qt.NoFocus
        onClicked: controls.remote.close()
    }
    IconButton {
        objectName: "projectionEditLyrics"
        visible: controls.lyrics
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 4
        iconName: "edit"
        focusPolicy: Qt.NoFocus
        ToolTip.visible: hovered
        ToolTip.text: "Редактирай текст"
        onClicked: controls.remote.openLyricsEditor()
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 72
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.85) }
        }
        RowLayout {
            anchors.centerIn: parent
            spacing: 16
            ProjectionFontSize {
                controller: controls.controller
            }
            IconButton {
                objectName: "stanzaPrevious"
                visible: controls.withStanzas
                iconName: "skip_previous"
                focusPolicy: Qt.NoFocus
                enabled: controls.controller.stanzaIndex > 0
                onClicked: controls.controller.stepStanza(-1)
            }
            ProjectionPlayButton {
                objectName: "projectionPlayPause"
                playing: controls.remote.playing
                onClicked: controls.remote.playPause()
            }
            IconButton {
                objectName: "stanzaNext"
                visible: controls.withStanzas
                iconName: "skip_next"
                focusPolicy: Qt.NoFocus
                enabled: controls.controller.stanzaIndex < controls.controller.stanzas.length - 1
                onClicked: controls.controller.stepStanza(1)
            }
        }
    }
}
