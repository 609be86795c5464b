import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// A row of the settings list: gold icon, title and subtitle, a mark at the
// end; the whole row is the button.
ItemDelegate {
    id: row
    property string iconName
    property string title
    property string subtitle
    property string trailingIcon
    property color trailingColor: "white"
    property real titleSize: 14
    property real subtitleSize: 12
    property real iconSize: 24

    // Reachable by the keyboard and a remote, as buttons are.
    focusPolicy: Qt.StrongFocus
    leftPadding: 4
    rightPadding: 4
    topPadding: 10
    bottomPadding: 10
    background: Rectangle { radius: 8; color: row.down ? Qt.rgba(1, 1, 1, 0.08) : "transparent" }
    contentItem: RowLayout {
        spacing: 16
        MaterialIcon { name: row.iconName; size: row.iconSize; color: Theme.accent }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                text: row.title
                color: "white"
                font.pixelSize: row.titleSize
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            Label {
                objectName: row.objectName + "Subtitle"
                text: row.subtitle
                color: Qt.rgba(1, 1, 1, 0.55)
                font.pixelSize: row.subtitleSize
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
        }
        MaterialIcon { name: row.trailingIcon; size: row.iconSize * 0.9; color: row.trailingColor }
    }
}
