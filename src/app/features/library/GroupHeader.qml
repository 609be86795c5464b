import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The header of one folder's group: arrow, title and count. The group of
// what plays is drawn in gold on dark blue.
Rectangle {
    id: header
    required property string title
    required property string countText
    required property bool expanded
    required property bool active
    property bool isTV: false
    signal toggled()

    implicitHeight: isTV ? 60 : 48
    color: active ? "#0D1B3E" : "transparent"
    Behavior on color { ColorAnimation { duration: 200 } }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 16
        spacing: 8
        MaterialIcon {
            name: header.expanded ? "expand_more" : "chevron_right"
            size: header.isTV ? 30 : 24
            color: header.active ? Theme.accent : Qt.rgba(1, 1, 1, 0.7)
        }
        Label {
            objectName: "groupTitle"
            text: header.title
            color: header.active ? Theme.accent : "white"
            font.pixelSize: header.isTV ? 19 : 15
            font.bold: header.active
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Label {
            text: header.countText
            color: header.active ? Theme.accent : Qt.rgba(1, 1, 1, 0.5)
            font.pixelSize: header.isTV ? 15 : 12
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Qt.rgba(1, 1, 1, 0.06)
    }
    TapHandler { onTapped: header.toggled() }
    // Reachable by the keyboard and a remote: Select, Enter or Space opens or closes it.
    activeFocusOnTab: true
    Keys.onPressed: event => {
        if (!event.isAutoRepeat && (event.key === Qt.Key_Select || event.key === Qt.Key_Enter
                                    || event.key === Qt.Key_Return || event.key === Qt.Key_Space)) {
            header.toggled()
            event.accepted = true
        }
    }
}
