import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// One saved position: gold heart, title and folder, the time in gold and a
// play mark. Only a swipe towards the start deletes.
SwipeRow {
    id: row
    property string title
    property string folderName
    property string time
    property bool isTV: false

    implicitHeight: isTV ? 76 : 62
    radius: 10
    bandColor: Qt.rgba(0.9, 0.22, 0.21, 0.7)
    color: "#0B1020"
    pressedColor: "#1E2433"

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12
        Rectangle {
            Layout.preferredWidth: row.isTV ? 48 : 40
            Layout.preferredHeight: Layout.preferredWidth
            radius: width / 2
            color: Qt.rgba(0.77, 0.63, 0.35, 0.15)
            MaterialIcon {
                anchors.centerIn: parent
                name: "favorite"
                size: row.isTV ? 26 : 20
                color: Theme.accent
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "favoriteTitle"
                text: row.title
                color: "white"
                font.pixelSize: row.isTV ? 18 : 14
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                text: row.folderName
                color: Qt.rgba(1, 1, 1, 0.5)
                font.pixelSize: row.isTV ? 14 : 11
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        Label {
            objectName: "favoriteTime"
            text: row.time
            color: Theme.accent
            font.pixelSize: row.isTV ? 16 : 12
        }
        MaterialIcon { name: "play_arrow"; size: 18; color: Qt.rgba(1, 1, 1, 0.35) }
    }
}
