import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The local folder of one kind: "Локална папка" while none is saved; else
// the folder's name (which picks again) and a small button that forgets it.
RowLayout {
    id: root
    required property string kind        // "worship" or "bgm"
    required property string folder      // "" when none is saved
    required property LibraryController controller
    signal pickRequested()
    signal clearRequested()
    spacing: 2

    Button {
        id: pickButton
        objectName: root.kind + "FolderButton"
        // A folder's name gives way (elides) when the row is short of room;
        // the offer "Локална папка" is always whole.
        Layout.fillWidth: true
        Layout.minimumWidth: root.folder === "" ? implicitWidth : Math.min(implicitWidth, 132)
        Layout.maximumWidth: 170
        implicitHeight: 34
        leftPadding: 8
        rightPadding: 10
        onClicked: root.pickRequested()
        contentItem: RowLayout {
            spacing: 6
            MaterialIcon {
                name: root.folder === "" ? "create_new_folder" : "folder"
                size: 18
                color: Theme.accent
            }
            Label {
                objectName: root.kind + "FolderLabel"
                text: root.folder === "" ? "Локална папка" : root.controller.folderLabel(root.folder)
                color: "white"
                font.pixelSize: 13
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        background: Rectangle {
            radius: 17
            color: pickButton.down ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(1, 1, 1, 0.07)
            border.color: Qt.rgba(0.77, 0.63, 0.35, 0.5)
        }
    }

    ToolButton {
        id: clearButton
        objectName: root.kind + "FolderClear"
        visible: root.folder !== ""
        implicitWidth: 30
        implicitHeight: 30
        onClicked: root.clearRequested()
        ToolTip.visible: hovered
        ToolTip.text: "Премахни локалната папка"
        contentItem: MaterialIcon { name: "close"; size: 16; color: Qt.rgba(1, 1, 1, 0.7) }
        background: Rectangle { radius: 15; color: clearButton.down ? Qt.rgba(1, 1, 1, 0.14) : "transparent" }
    }
}
