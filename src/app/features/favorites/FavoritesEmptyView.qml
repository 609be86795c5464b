import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// No favourites yet: a dimmed heart, two lines, and, when something is
// loaded, a button that keeps its position.
Item {
    id: root
    property string currentName    // "" when nothing is loaded
    signal addRequested()

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        spacing: 10
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "favorite_border"
            size: 80
            color: Qt.rgba(1, 1, 1, 0.3)
        }
        Label {
            objectName: "favoritesEmptyTitle"
            Layout.alignment: Qt.AlignHCenter
            text: "Нямате любими глави"
            color: "white"
            font.pixelSize: 16
        }
        Label {
            Layout.fillWidth: true
            text: "Плъзнете настрани за изтриване\nНатиснете ♥, за да запазите позиция"
            color: Qt.rgba(1, 1, 1, 0.45)
            font.pixelSize: 12
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        GoldButton {
            objectName: "addCurrentFavorite"
            visible: root.currentName !== ""
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            Layout.maximumWidth: root.width - 48
            text: "Добави: " + root.currentName
            iconName: "favorite"
            onClicked: root.addRequested()
        }
    }
}
