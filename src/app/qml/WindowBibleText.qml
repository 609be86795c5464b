import QtQuick
import Lumora

// The Bible text over the window, bound to the window's state. The window
// reads it by address, so neither it nor its parts are read before the text
// is first asked for.
BibleTextScreen {
    required property LumoraAppState appState

    // The window builds its layout anew at a switch to or from the
    // television size; the search and the view go on in the screen built
    // next.
    function holdView() {
        appState.view.bibleText.hold(controller, viewPlace())
    }
    Component.onCompleted: takeUpView(appState.view.bibleText.takeInto(controller))

    chapter: appState.playback.currentChapter
    chapters: appState.library.bibleModel
    positionMs: appState.clock.position
    durationMs: appState.clock.duration
    playing: appState.engine.playing
    onClose: appState.view.showText = false
    onChapterSelected: chapter => appState.playback.selectBibleChapter(chapter)
    onSeek: ms => appState.playback.seekTo(ms)
    onPlayFrom: ms => {
        appState.playback.seekTo(ms)
        appState.playback.play()
    }
    onPlayPause: appState.playback.playPause()
    onPrevious: appState.playback.skipPrevious()
    onNext: appState.playback.skipNext()
}
