import QtQuick

// One glyph of the Material Icons font by its ligature name. The font is
// loaded once by the page that shows the icons (ScreenIconFont).
Text {
    property string name
    property real size: 24
    text: name
    color: "white"
    font.family: "Material Icons"
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
}
