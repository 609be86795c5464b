import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The verse alone on the whole window, with controls that fade away.
Item {
    id: view
    objectName: "projectionVerseView"
    required property ProjectionRemote remote
    required property ProjectionController controller

    // A tap anywhere but on a control flips the controls.
    MouseArea {
        objectName: "projectionTapArea"
        anchors.fill: parent
        onClicked: view.controller.toggleControls()
    }

    Item {
        id: area
        anchors.fill: parent
        anchors.leftMargin: parent.width * 0.04
        anchors.rightMargin: parent.width * 0.04
        anchors.topMargin: 44
        anchors.bottomMargin: 72

        BusyIndicator {
            anchors.centerIn: parent
            running: view.controller.loading
            visible: running
            palette.dark: Theme.accent
        }
        Label {
            objectName: "verseDash"
            anchors.centerIn: parent
            visible: !view.controller.loading && !view.controller.hasVerse
            text: "—"
            color: Qt.rgba(1, 1, 1, 0.3)
            font.pixelSize: 40
        }
        ProjectionSlide {
            objectName: "verseSlide"
            anchors.fill: parent
            visible: !view.controller.loading && view.controller.hasVerse
            heading: view.controller.reference
            body: view.controller.verseText
            headingSize: area.height * 0.045
            bodySize: view.controller.fontSize
            lineHeight: 1.3
            fadeMs: 350
        }
    }

    ProjectionControls {
        remote: view.remote
        controller: view.controller
    }
}
