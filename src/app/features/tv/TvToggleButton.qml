import QtQuick
import Lumora

// An on/off round button of the television player in its own colour: on,
// the colour at a quarter as fill, a 2 px border and the icon in the colour;
// off, a faint fill and a dimmed icon.
TvRoundButton {
    property bool on: false
    property color tone: Theme.accent
    diameter: 44
    iconSize: 22
    iconColor: on ? tone : Theme.dimmed
    fill: on ? Qt.rgba(tone.r, tone.g, tone.b, 0.25) : Qt.rgba(1, 1, 1, 0.08)
    borderWidth: on ? 2 : 0
    borderColor: tone
}
