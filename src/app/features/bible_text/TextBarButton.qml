import QtQuick
import Lumora

// A button of the text screen. A click leaves the keys where they were, so
// Space keeps playing and pausing instead of pressing the last button
// clicked; Tab still reaches it, and Space or Enter then press it.
LightIconButton {
}
