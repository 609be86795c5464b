import QtQuick
import QtQuick.Controls.Basic
import Lumora

// A background picture with rounded corners; the chosen one wears a gold
// frame and a check mark, the default one the label "Оригинал".
Item {
    id: tile
    property url source
    property bool chosen: false
    property bool original: false
    signal tapped()

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 10
        color: Theme.surface
        Image {
            id: picture
            anchors.fill: parent
            source: tile.source
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            sourceSize.width: 640
        }
        // Rounded corners without a shader effect: the page colour is
        // painted over what lies outside the rounded outline.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -4
            radius: 14
            color: "transparent"
            border.width: 4
            border.color: Theme.pageBackground
        }
        MaterialIcon {
            anchors.centerIn: parent
            visible: picture.status !== Image.Ready
            name: "image"
            size: 32
            color: Qt.rgba(1, 1, 1, 0.25)
        }
    }
    Rectangle {
        objectName: "chosenFrame"
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.width: 3
        border.color: Theme.accent
        visible: tile.chosen
    }
    Rectangle {
        objectName: "chosenCheck"
        visible: tile.chosen
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 6
        width: 24
        height: 24
        radius: 12
        color: Theme.accent
        MaterialIcon { anchors.centerIn: parent; name: "check"; size: 16; color: "black" }
    }
    Rectangle {
        objectName: "originalLabel"
        visible: tile.original
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 6
        width: originalText.implicitWidth + 12
        height: originalText.implicitHeight + 4
        radius: 4
        color: Qt.rgba(0, 0, 0, 0.6)
        Label {
            id: originalText
            anchors.centerIn: parent
            text: "Оригинал"
            color: "white"
            font.pixelSize: 10
        }
    }
    TapHandler { onTapped: tile.tapped() }
}
