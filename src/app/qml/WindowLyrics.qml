import QtQuick
import Lumora

// The current song's lyrics over the window, bound to the window's state;
// read by address when first asked for, like the Bible text.
LyricsEditorScreen {
    required appState

    overlay: true
    songId: appState.playback.currentChapter.id
    title: appState.playback.currentChapter.chapterNumberFormatted
    Component.onCompleted: forceActiveFocus()
    onCloseRequested: appState.view.showText = false
}
