import QtQuick
import Lumora

// A button of the text screen. It never takes the keyboard focus, so Space
// keeps playing and pausing instead of pressing the last button clicked.
LightIconButton {
    activeFocusOnTab: false
}
