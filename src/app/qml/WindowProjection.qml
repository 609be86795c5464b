import QtQuick
import QtQuick.Controls.Basic
import Lumora

// The projection as a page of the window's stack, bound to the window's
// state. Pushed by address: the projection's files are read only when it is
// first opened.
ProjectionScreen {
    id: projection
    objectName: "projectionPage"
    required appState

    currentItemId: appState.handler.currentItemId
    currentItemTitle: appState.handler.currentItemTitle
    currentChapter: appState.playback.currentChapter
    worship: appState.playback.source === Source.Worship
    position: appState.clock.position
    duration: appState.clock.duration
    playing: appState.engine.playing
    onPlayPause: appState.playback.playPause()
    onPrevious: appState.playback.skipPrevious()
    onNext: appState.playback.skipNext()
    onSeek: ms => appState.playback.seekTo(ms)
    onClosed: if (StackView.view && StackView.view.currentItem === projection)
        StackView.view.pop()
}
