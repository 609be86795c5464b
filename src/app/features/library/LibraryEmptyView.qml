import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// What a tab shows before its list has anything: a button (or two) on top,
// then the music-library icon and two lines, larger on a television set.
ColumnLayout {
    id: root
    required property string kind       // "Библия" or "Хваление"
    property bool isTV: false
    default property alias buttons: buttonColumn.data
    spacing: 12

    ColumnLayout {
        id: buttonColumn
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 24
        spacing: 10
    }
    Item { Layout.fillHeight: true }
    MaterialIcon {
        Layout.alignment: Qt.AlignHCenter
        name: "library_music"
        size: root.isTV ? 96 : 64
        color: Qt.rgba(1, 1, 1, 0.3)
    }
    Label {
        objectName: "emptyTitle"
        Layout.alignment: Qt.AlignHCenter
        text: "Няма " + root.kind + " библиотека"
        color: Qt.rgba(1, 1, 1, 0.7)
        font.pixelSize: root.isTV ? 24 : 16
    }
    Label {
        Layout.alignment: Qt.AlignHCenter
        text: "Свали от pCloud ↓ или зареди онлайн"
        color: Qt.rgba(1, 1, 1, 0.45)
        font.pixelSize: root.isTV ? 18 : 13
    }
    Item { Layout.fillHeight: true; Layout.preferredHeight: 2 }
}
