import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// One background track. The current one has a gold bold title and a gold
// note (full while background music is on). Local rows can be swiped away.
SwipeRow {
    id: row
    property string title
    property bool local: false
    property bool current: false
    property bool downloaded: false
    property bool bgmEnabled: false
    property bool isTV: false

    implicitHeight: isTV ? 56 : 48
    swipeEnabled: local
    bandIcon: "visibility_off"

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12
        MaterialIcon {
            name: "music_note"
            size: 20
            color: row.current ? Theme.accent : Qt.rgba(1, 1, 1, 0.35)
            opacity: row.current && !row.bgmEnabled ? 0.55 : 1
        }
        Label {
            objectName: "bgmRowTitle"
            text: row.title
            color: row.current ? Theme.accent : "white"
            font.bold: row.current
            font.pixelSize: row.isTV ? 17 : 14
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        MaterialIcon {
            name: row.local || row.downloaded ? "offline_pin" : "cloud_queue"
            size: 18
            color: row.local || row.downloaded ? "#4CAF50" : Qt.rgba(1, 1, 1, 0.4)
        }
    }
}
