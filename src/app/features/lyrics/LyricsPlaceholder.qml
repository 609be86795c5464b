import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// A song without lyrics: what to do about it.
Item {
    id: placeholder
    objectName: "lyricsPlaceholder"
    signal editRequested()

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "lyrics"
            size: 72
            color: Qt.rgba(1, 1, 1, 0.24)
        }
        Label {
            objectName: "lyricsPlaceholderTitle"
            Layout.fillWidth: true
            text: "Не е въведен текст"
            color: "white"
            font.pixelSize: 18
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
        }
        Label {
            objectName: "lyricsPlaceholderHint"
            Layout.fillWidth: true
            text: "Натисни \"Редактирай\" за ръчно въвеждане\nили търси в интернет"
            color: Qt.rgba(1, 1, 1, 0.54)
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        GoldButton {
            objectName: "placeholderEdit"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            iconName: "edit"
            text: "Редактирай"
            onClicked: placeholder.editRequested()
        }
    }
}
