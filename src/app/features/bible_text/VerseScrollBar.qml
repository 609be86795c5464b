import QtQuick
import QtQuick.Controls.Basic

// The verse list's scroll bar; `grabbed` when the user takes hold of it.
ScrollBar {
    objectName: "verseScrollBar"
    signal grabbed()
    onPressedChanged: if (pressed)
        grabbed()
}
