import QtQuick
import Lumora

// One icon of the Material Icons font, named by its ligature ("home").
Text {
    property string name
    property real size: 24
    text: name
    color: "white"
    font.family: Theme.iconFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
}
