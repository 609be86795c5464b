import QtQuick
import QtQuick.Controls.Basic
import Lumora

// One dark rounded card per stanza, centred, scrolling.
ListView {
    id: list
    objectName: "stanzaList"
    property var stanzas: []
    model: stanzas
    clip: true
    spacing: 12
    topMargin: 8
    bottomMargin: 8
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    delegate: Rectangle {
        required property int index
        required property string modelData
        objectName: "stanzaCard_" + index
        x: 16
        width: list.width - 32
        height: stanzaText.implicitHeight + 40
        radius: 16
        color: Theme.surface
        border.color: Qt.rgba(1, 1, 1, 0.06)

        Text {
            id: stanzaText
            objectName: "stanzaText_" + parent.index
            anchors.centerIn: parent
            width: parent.width - 40
            text: parent.modelData
            color: "white"
            font.pixelSize: 15
            lineHeight: 1.7
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
}
