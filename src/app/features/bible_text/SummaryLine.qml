import QtQuick
import QtQuick.Layouts
import Lumora

// A line over a list of hits: an information icon and a count.
RowLayout {
    id: line
    property alias text: label.text
    property int baseSize: 16
    spacing: 8
    Layout.leftMargin: 16
    Layout.rightMargin: 16
    Layout.topMargin: 8
    Layout.bottomMargin: 8
    MaterialIcon { name: "info_outline"; size: line.baseSize; color: Theme.accent }
    Text {
        id: label
        Layout.fillWidth: true
        textFormat: Text.PlainText
        color: Theme.dimmed
        font.pixelSize: line.baseSize - 3
        elide: Text.ElideRight
    }
}
