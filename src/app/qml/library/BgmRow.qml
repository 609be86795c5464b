import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// One background track. The current one has a gold bold title and a gold
// note (full while background music is on). Local rows can be swiped away.
SwipeDelegate {
    id: row
    property string title
    property bool local: false
    property bool current: false
    property bool downloaded: false
    property bool bgmEnabled: false
    property bool isTV: false

    implicitHeight: isTV ? 56 : 48
    leftPadding: 16
    rightPadding: 16
    swipe.enabled: local
    background: Rectangle { color: row.down ? Qt.rgba(1, 1, 1, 0.08) : Theme.pageBackground }

    contentItem: RowLayout {
        spacing: 12
        ScreenIcon {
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
        ScreenIcon {
            name: row.local || row.downloaded ? "offline_pin" : "cloud_queue"
            size: 18
            color: row.local || row.downloaded ? "#4CAF50" : Qt.rgba(1, 1, 1, 0.4)
        }
    }

    swipe.right: Rectangle {
        width: row.width
        height: row.height
        anchors.right: parent.right
        color: "#C62828"
        ScreenIcon {
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            name: "visibility_off"
            color: "white"
        }
    }
}
