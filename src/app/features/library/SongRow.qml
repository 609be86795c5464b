import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// One worship song under its folder: title, then an equaliser for the
// current song, else the device or cloud icon, and a faint delete mark that
// tells the row can be swiped away.
SwipeRow {
    id: row
    property string title
    property bool current: false
    property bool downloaded: false
    property bool isTV: false

    implicitHeight: isTV ? 56 : 46

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 44
        anchors.rightMargin: 16
        spacing: 10
        Label {
            objectName: "songTitle"
            text: row.title
            color: row.current ? Theme.accent : "white"
            font.bold: row.current
            font.pixelSize: row.isTV ? 17 : 14
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        MaterialIcon {
            name: row.current ? "equalizer" : (row.downloaded ? "offline_pin" : "cloud_queue")
            size: 18
            color: row.current ? Theme.accent : (row.downloaded ? "#4CAF50" : Qt.rgba(1, 1, 1, 0.4))
        }
        MaterialIcon { name: "delete_outline"; size: 16; color: Qt.rgba(1, 1, 1, 0.18) }
    }
}
