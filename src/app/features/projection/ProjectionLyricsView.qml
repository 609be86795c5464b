import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The song's stanza alone on the whole window, with controls that fade away.
Item {
    id: view
    objectName: "projectionLyricsView"
    required property ProjectionRemote remote
    required property ProjectionController controller

    MouseArea {
        objectName: "projectionTapArea"
        anchors.fill: parent
        onClicked: view.controller.toggleControls()
    }

    Item {
        id: area
        anchors.fill: parent
        anchors.leftMargin: parent.width * 0.05
        anchors.rightMargin: parent.width * 0.05
        anchors.topMargin: 44
        anchors.bottomMargin: 72

        BusyIndicator {
            anchors.centerIn: parent
            running: view.controller.loading
            visible: running
            palette.dark: Theme.accent
        }
        ColumnLayout {
            objectName: "noLyrics"
            anchors.centerIn: parent
            width: parent.width
            visible: !view.controller.loading && !view.controller.hasLyrics
            spacing: 10
            MaterialIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "lyrics"
                size: 64
                color: Qt.rgba(1, 1, 1, 0.3)
            }
            Label {
                Layout.fillWidth: true
                text: "Няма добавен текст"
                color: "white"
                font.pixelSize: 20
                horizontalAlignment: Text.AlignHCenter
            }
            Label {
                Layout.fillWidth: true
                text: "Добави текст от бутон \"Текст\" в плейъра"
                color: Qt.rgba(1, 1, 1, 0.54)
                font.pixelSize: 14
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
        ProjectionSlide {
            objectName: "stanzaSlide"
            anchors.fill: parent
            visible: !view.controller.loading && view.controller.hasLyrics && view.controller.stanzaIndex >= 0
            heading: view.controller.songTitle
            body: view.controller.stanzaText
            headingSize: area.height * 0.04
            bodySize: view.controller.fontSize
            lineHeight: 1.4
            fadeMs: 400
        }
    }

    Label {
        objectName: "stanzaCounter"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 72
        visible: view.controller.stanzas.length > 1 && view.controller.stanzaIndex >= 0
        text: (view.controller.stanzaIndex + 1) + " / " + view.controller.stanzas.length
        color: Qt.rgba(1, 1, 1, 0.4)
        font.pixelSize: 14
    }

    ProjectionControls {
        remote: view.remote
        controller: view.controller
        lyrics: true
    }
}
