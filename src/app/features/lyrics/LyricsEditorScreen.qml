import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The lyrics of one worship song, stanza by stanza, typed or pasted by the
// user. Two forms: an overlay over the main window (close icon; closing is
// the window's business) and a page over the projection screen (back arrow).
Item {
    id: screen
    objectName: "lyricsEditor"
    property string songId
    property string title
    // The window's state, which keeps an edit left pending when the screen
    // goes away without the user's word; null: such an edit is lost.
    property LumoraAppState appState: null
    // Overlay form; false: the page form.
    property bool overlay: true
    property alias controller: editor

    // Overlay form: the window switches its text view off.
    signal closeRequested()
    // Page form: the page is to be taken away.
    signal back()
    signal projectionRequested()

    function requestClose() {
        if (!editor.requestClose())
            return
        if (screen.overlay)
            screen.closeRequested()
        else
            screen.back()
    }

    focus: true
    Keys.onEscapePressed: event => {
        screen.requestClose()
        event.accepted = true
    }

    LyricsEditorController {
        id: editor
        appState: screen.appState
        songId: screen.songId
        title: screen.title
        // The question was about the song that has just ended; answering it
        // now would delete the next one's lyrics.
        onSongIdChanged: deleteDialog.close()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    // Swallows taps that would reach the window beneath the overlay.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "lyricsTopBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            Layout.leftMargin: 4
            Layout.rightMargin: 8
            spacing: 4

            IconButton {
                objectName: "lyricsLeading"
                iconName: screen.overlay ? "close" : "arrow_back"
                onClicked: screen.requestClose()
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label {
                    objectName: "lyricsCaption"
                    text: editor.editing ? "Редактиране" : "Текст на песента"
                    color: Qt.rgba(1, 1, 1, 0.54)
                    font.pixelSize: 11
                }
                Label {
                    objectName: "lyricsTitle"
                    Layout.fillWidth: true
                    text: screen.title
                    color: "white"
                    font.pixelSize: 16
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            IconButton {
                objectName: "lyricsEdit"
                visible: !editor.loading && !editor.editing && editor.text !== ""
                iconName: "edit"
                color: Theme.accent
                ToolTip.visible: hovered
                ToolTip.text: "Редактирай"
                onClicked: editor.startEdit()
            }
            IconButton {
                objectName: "lyricsDelete"
                visible: editor.editing && editor.text !== ""
                iconName: "delete"
                color: "#EF5350"
                ToolTip.visible: hovered
                ToolTip.text: "Изтрий"
                onClicked: deleteDialog.open()
            }
            FlatTextButton {
                objectName: "lyricsCancel"
                visible: editor.editing
                text: "Отказ"
                color: Qt.rgba(1, 1, 1, 0.7)
                onClicked: editor.cancelEdit()
            }
            FlatTextButton {
                objectName: "lyricsSave"
                visible: editor.editing
                enabled: editor.changed
                text: "Запази"
                bold: true
                color: enabled ? Theme.accent : Qt.rgba(1, 1, 1, 0.3)
                onClicked: editor.save()
            }
        }

        Label {
            objectName: "lyricsError"
            visible: editor.error !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: editor.error
            color: Theme.error
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "lyricsLoading"
                anchors.centerIn: parent
                running: editor.loading
                visible: running
                palette.dark: Theme.accent
            }

            LyricsField {
                id: field
                anchors.fill: parent
                anchors.margins: 16
                visible: !editor.loading && editor.editing
                controller: editor
            }

            LyricsStanzaCards {
                anchors.fill: parent
                visible: !editor.loading && !editor.editing && editor.hasLyrics
                stanzas: editor.stanzas
            }

            LyricsPlaceholder {
                anchors.fill: parent
                visible: !editor.loading && !editor.editing && !editor.hasLyrics
                onEditRequested: editor.startEdit()
            }
        }

        // The bottom bar of view mode.
        RowLayout {
            objectName: "lyricsBottomBar"
            visible: !editor.loading && !editor.editing
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12

            GoldButton {
                objectName: "lyricsFindOnline"
                Layout.fillWidth: true
                outlined: true
                iconName: "search"
                text: "Намери онлайн"
                onClicked: editor.findOnline()
            }
            GoldButton {
                objectName: "lyricsProject"
                visible: editor.hasLyrics
                Layout.fillWidth: true
                iconName: "cast"
                text: "Прожекция"
                onClicked: screen.projectionRequested()
            }
            GoldButton {
                objectName: "lyricsBottomEdit"
                visible: !editor.hasLyrics
                Layout.fillWidth: true
                iconName: "edit"
                text: "Редактирай"
                onClicked: editor.startEdit()
            }
        }
    }

    DeleteConfirmDialog {
        id: deleteDialog
        objectName: "lyricsDeleteDialog"
        message: "Изтриваш текста на тази песен?"
        onConfirmed: editor.remove()
    }
}
