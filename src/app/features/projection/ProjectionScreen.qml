import QtQuick
import QtQuick.Controls.Basic
import Lumora

// The verse being spoken, or the song's stanza, large and alone for a
// congregation: on a second display while this window becomes the remote
// control, or full-screen here without one. It follows whatever the main
// player plays until it is closed; the window binds the values below.
Item {
    id: page
    objectName: "projectionScreen"

    // What the main player has loaded (the handler's current item).
    property string currentItemId
    property string currentItemTitle
    // The playing chapter (a bibleChapter value).
    property var currentChapter
    // The playing source is worship.
    property bool worship: false
    // The main engine's live values, in milliseconds.
    property real position: 0
    property real duration: 0
    property bool playing: false
    // A ProjectionService; null: the desktop's own second display.
    property QtObject projection: null
    // The window's state, for the lyrics editor's page (see there).
    property LumoraAppState appState: null
    property alias controller: ctl

    signal playPause()
    signal previous()
    signal next()
    signal seek(real positionMs)
    // Every way out ends here; the window takes the page away.
    signal closed()

    function close() {
        ctl.close()
        page.closed()
    }
    function openLyricsEditor() {
        editorPage.active = true
    }
    function closeLyricsEditor() {
        editorPage.active = false
        ctl.reloadLyrics()
        page.forceActiveFocus()
    }

    focus: true
    Component.onCompleted: {
        forceActiveFocus()
        ctl.start()
    }
    Component.onDestruction: ctl.close()

    // The window's own shortcuts would take the arrows first (they seek ten
    // seconds); over the projection they step the verses or the stanzas.
    Keys.onShortcutOverride: event => {
        if (!editorPage.active && event.modifiers === Qt.NoModifier
                && (event.key === Qt.Key_Left || event.key === Qt.Key_Right))
            event.accepted = true
    }
    // The keys presenters' remotes and keyboards send.
    Keys.onPressed: event => {
        if (editorPage.active)
            return
        switch (event.key) {
        case Qt.Key_Left:
        case Qt.Key_PageUp:
            ctl.step(-1)
            break
        case Qt.Key_Right:
        case Qt.Key_PageDown:
            ctl.step(1)
            break
        case Qt.Key_F:
        case Qt.Key_F11:
            ctl.toggleFullScreen()
            break
        case Qt.Key_Plus:
        case Qt.Key_Equal:
            ctl.stepFontSize(1)
            break
        case Qt.Key_Minus:
            ctl.stepFontSize(-1)
            break
        case Qt.Key_Escape:
            page.close()
            break
        default:
            return
        }
        event.accepted = true
    }

    ProjectionRemote {
        id: parts
        position: page.position
        duration: page.duration
        playing: page.playing
        onPlayPause: page.playPause()
        onPrevious: page.previous()
        onNext: page.next()
        onSeek: ms => page.seek(ms)
        onClose: page.close()
        onOpenLyricsEditor: page.openLyricsEditor()
    }

    ProjectionController {
        id: ctl
        objectName: "projectionController"
        currentItemId: page.currentItemId
        currentItemTitle: page.currentItemTitle
        currentChapter: page.currentChapter === undefined ? null : page.currentChapter
        worship: page.worship
        position: page.position
        duration: page.duration
        window: page.Window.window
        service: page.projection
        onSeekRequested: ms => page.seek(ms)
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    Loader {
        id: view
        anchors.fill: parent
        active: ctl.started
        sourceComponent: ctl.hasSecondDisplay ? controlView : ctl.lyricsView ? lyricsView : verseView
    }

    Component {
        id: controlView
        ProjectionControlView {
            remote: parts
            controller: ctl
        }
    }
    Component {
        id: verseView
        ProjectionVerseView {
            remote: parts
            controller: ctl
        }
    }
    Component {
        id: lyricsView
        ProjectionLyricsView {
            remote: parts
            controller: ctl
        }
    }

    // The lyrics editor as a page over this screen, for the playing song.
    Loader {
        id: editorPage
        objectName: "projectionEditorPage"
        anchors.fill: parent
        active: false
        sourceComponent: LyricsEditorScreen {
            overlay: false
            appState: page.appState
            songId: ctl.currentItemId
            title: ctl.songTitle
            Component.onCompleted: forceActiveFocus()
            onBack: page.closeLyricsEditor()
            onProjectionRequested: page.closeLyricsEditor()
        }
    }
}
