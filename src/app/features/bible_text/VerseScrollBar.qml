import QtQuick
import QtQuick.Controls.Basic
import Lumora

// The verse list's scroll bar, which puts itself on the list it is made
// for; taking hold of it stops the following. The list names it only by
// address, so neither this file nor the style's scroll bar is read before
// the text's first frame.
ScrollBar {
    objectName: "verseScrollBar"
    required property VerseList view
    onPressedChanged: {
        if (pressed)
            view.follow = false
        else
            view.noteTopRow()
    }
    Component.onCompleted: view.ScrollBar.vertical = this
}
