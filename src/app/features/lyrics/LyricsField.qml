import QtQuick
import QtQuick.Controls.Basic
import Lumora

// The lyrics as one multi-line field: a dark fill and a faint border that
// turns gold while the field has the focus. It reports every edit to the
// controller, which tells its own replacements from the user's.
ScrollView {
    id: view
    required property LyricsEditorController controller
    clip: true

    TextArea {
        id: area
        objectName: "lyricsField"
        text: view.controller.text
        onTextChanged: view.controller.edit(text)
        wrapMode: TextEdit.Wrap
        color: "white"
        font.pixelSize: 15
        selectByMouse: true
        selectionColor: Qt.rgba(0.77, 0.63, 0.35, 0.5)
        placeholderText: "Постави или въведи текста тук...\n\nОтдели куплетите с празен ред."
        placeholderTextColor: Qt.rgba(1, 1, 1, 0.35)
        padding: 14
        background: Rectangle {
            objectName: "lyricsFieldFrame"
            radius: 12
            color: Theme.surface
            border.width: area.activeFocus ? 1.5 : 1
            border.color: area.activeFocus ? Theme.accent : Qt.rgba(1, 1, 1, 0.12)
        }
    }
}
