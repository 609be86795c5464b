import QtQuick
import QtQuick.Layouts
import Lumora

// One feature of a tutorial page: a gold icon in a soft circle, a title and
// a line of text.
RowLayout {
    id: row
    property string icon
    property string title
    property string text
    Layout.fillWidth: true
    Layout.bottomMargin: 10
    spacing: 12

    Rectangle {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 2
        implicitWidth: 36
        implicitHeight: 36
        radius: 18
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.15)
        MaterialIcon {
            anchors.centerIn: parent
            name: row.icon
            size: 18
            color: Theme.accent
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Text { text: row.title; color: "white"; font.bold: true; font.pixelSize: 13 }
        Text {
            Layout.fillWidth: true
            text: row.text
            color: Theme.dimmed
            font.pixelSize: 12
            lineHeight: 1.4
            wrapMode: Text.Wrap
        }
    }
}
