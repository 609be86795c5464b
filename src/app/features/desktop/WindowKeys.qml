import QtQuick
import QtQuick.Templates as T
import Lumora

// The keyboard of the main window, as desktop players have it: Space plays
// and pauses, the arrows seek ten seconds, with Ctrl they go to the previous
// or next item; Ctrl+F searches, Ctrl+D saves a favourite. A text field that
// has the focus keeps its keys (Space and the arrows type and move there), and
// a button reached with Tab takes Space as its press. Disabled on a
// television set, whose remote moves between controls; the media keys play,
// pause and skip on every layout.
Item {
    id: keys
    required property LumoraAppState appState
    readonly property PlaybackController playback: appState.playback
    // A button the user moved the keys to with Tab takes Space as its own
    // press; one that took the focus from a click leaves Space to the player.
    readonly property Item focusedItem: Window.activeFocusItem
    readonly property bool tabbedToButton: focusedItem instanceof T.AbstractButton
        && ((focusedItem as T.AbstractButton).focusReason === Qt.TabFocusReason
            || (focusedItem as T.AbstractButton).focusReason === Qt.BacktabFocusReason)

    Shortcut {
        objectName: "keyPlayPause"
        sequence: "Space"
        enabled: keys.enabled && keys.playback.hasCurrentChapter && !keys.tabbedToButton
        onActivated: keys.playback.playPause()
    }
    Shortcut {
        objectName: "keyPrevious"
        sequence: "Ctrl+Left"
        enabled: keys.enabled && keys.playback.hasCurrentChapter
        onActivated: keys.playback.skipPrevious()
    }
    Shortcut {
        objectName: "keyNext"
        sequence: "Ctrl+Right"
        enabled: keys.enabled && keys.playback.hasCurrentChapter
        onActivated: keys.playback.skipNext()
    }
    Shortcut {
        objectName: "keyBack10"
        sequence: "Left"
        enabled: keys.enabled && keys.playback.hasCurrentChapter
        onActivated: keys.playback.seekRelative(-10)
    }
    Shortcut {
        objectName: "keyForward10"
        sequence: "Right"
        enabled: keys.enabled && keys.playback.hasCurrentChapter
        onActivated: keys.playback.seekRelative(10)
    }
    // The keyboard's and the remote's media keys, when the host hands them
    // to the window rather than to the media session: meant for the player
    // wherever the focus is, a text field, an open dialog or any page of the
    // television layout included. Play and Pause say which they want.
    readonly property bool mediaKeysOn: playback.hasCurrentChapter
    Shortcut {
        objectName: "keyMediaPlayPause"
        sequence: "Toggle Media Play/Pause"
        context: Qt.ApplicationShortcut
        enabled: keys.mediaKeysOn
        onActivated: keys.playback.playPause()
    }
    Shortcut {
        objectName: "keyMediaPlay"
        sequence: "Media Play"
        context: Qt.ApplicationShortcut
        enabled: keys.mediaKeysOn
        onActivated: if (!keys.playback.isPlaying) keys.playback.play()
    }
    Shortcut {
        objectName: "keyMediaPause"
        sequence: "Media Pause"
        context: Qt.ApplicationShortcut
        enabled: keys.mediaKeysOn
        onActivated: keys.playback.pause()
    }
    Shortcut {
        objectName: "keyMediaNext"
        sequence: "Media Next"
        context: Qt.ApplicationShortcut
        enabled: keys.mediaKeysOn
        onActivated: keys.playback.skipNext()
    }
    Shortcut {
        objectName: "keyMediaPrevious"
        sequence: "Media Previous"
        context: Qt.ApplicationShortcut
        enabled: keys.mediaKeysOn
        onActivated: keys.playback.skipPrevious()
    }
    Shortcut {
        objectName: "keySearch"
        sequence: "Ctrl+F"
        enabled: keys.enabled
        onActivated: keys.appState.view.searchActive = true
    }
    Shortcut {
        objectName: "keyFavorite"
        sequence: "Ctrl+D"
        enabled: keys.enabled && keys.playback.hasCurrentChapter
        onActivated: keys.playback.saveFavorite()
    }
}
