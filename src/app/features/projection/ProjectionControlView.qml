import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// With a second display this window is the remote control: whether the
// projection shows, the text size, what the display shows and the player.
Item {
    id: view
    objectName: "projectionControlView"
    required property ProjectionRemote remote
    required property ProjectionController controller

    readonly property bool songShown: controller.worship
    readonly property string cardHeading: songShown ? controller.songTitle : controller.reference
    readonly property string cardBody: songShown ? (controller.hasLyrics ? controller.stanzaText : "Няма добавен текст")
                                                 : controller.verseText
    readonly property bool hasContent: songShown ? controller.currentItemId !== "" : controller.hasVerse

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            spacing: 6

            IconButton {
                objectName: "projectionClose"
                iconName: "close"
                focusPolicy: Qt.NoFocus
                onClicked: view.remote.close()
            }
            Rectangle {
                objectName: "projectionStatusDot"
                width: 10
                height: 10
                radius: 5
                color: view.controller.projecting ? "#4CAF50" : "#EF5350"
            }
            Label {
                objectName: "projectionStatus"
                Layout.fillWidth: true
                text: view.controller.projecting ? "Прожектира се на ТВ" : "Няма вторичен дисплей"
                color: "white"
                font.pixelSize: 14
                elide: Text.ElideRight
            }
            ProjectionFontSize {
                controller: view.controller
            }
        }

        Rectangle {
            objectName: "projectionCard"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 16
            color: "black"
            radius: 12
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.18)
            clip: true

            BusyIndicator {
                anchors.centerIn: parent
                running: view.controller.loading
                visible: running
                palette.dark: Theme.accent
            }
            Label {
                objectName: "cardWaiting"
                anchors.centerIn: parent
                visible: !view.controller.loading && !view.hasContent
                text: "Зарежда..."
                color: Qt.rgba(1, 1, 1, 0.54)
                font.pixelSize: 16
            }
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                visible: !view.controller.loading && view.hasContent
                spacing: 12

                Item { Layout.fillHeight: true }
                Label {
                    objectName: "cardReference"
                    Layout.fillWidth: true
                    text: view.cardHeading
                    color: Theme.accent
                    font.bold: true
                    font.pixelSize: 18
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "cardText"
                    Layout.fillWidth: true
                    Layout.maximumHeight: parent.height - 60
                    text: view.cardBody
                    color: view.songShown && !view.controller.hasLyrics ? Qt.rgba(1, 1, 1, 0.54) : "white"
                    font.pixelSize: 17
                    lineHeight: 1.3
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                }
                Item { Layout.fillHeight: true }
            }
        }

        // A song's stanzas, moved by hand as the congregation sings.
        RowLayout {
            objectName: "cardStanzaRow"
            visible: view.songShown && view.controller.stanzas.length > 1
            Layout.alignment: Qt.AlignHCenter
            spacing: 12
            IconButton {
                objectName: "cardPreviousStanza"
                iconName: "chevron_left"
                focusPolicy: Qt.NoFocus
                enabled: view.controller.stanzaIndex > 0
                onClicked: view.controller.stepStanza(-1)
            }
            Label {
                objectName: "cardStanzaCounter"
                text: (view.controller.stanzaIndex + 1) + " / " + view.controller.stanzas.length
                color: Qt.rgba(1, 1, 1, 0.54)
                font.pixelSize: 13
            }
            IconButton {
                objectName: "cardNextStanza"
                iconName: "chevron_right"
                focusPolicy: Qt.NoFocus
                enabled: view.controller.stanzaIndex < view.controller.stanzas.length - 1
                onClicked: view.controller.stepStanza(1)
            }
        }

        ProjectionMiniPlayer {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            remote: view.remote
        }
    }
}
