import QtQuick
import Lumora

// The spoken verse at the largest size that fits the space (the fitter
// measures); a verse too long even at the smallest size scrolls.
Item {
    id: root
    property string text

    VerseFitter {
        id: fitter
        objectName: "verseFitter"
        text: root.text
        availableWidth: root.width
        availableHeight: root.height
    }
    readonly property alias fitter: fitter

    Flickable {
        id: flick
        objectName: "verseFlick"
        anchors.fill: parent
        clip: true
        interactive: fitter.scrollable
        contentWidth: width
        contentHeight: Math.max(height, verse.height)
        Text {
            id: verse
            objectName: "verseText"
            width: flick.width
            y: fitter.scrollable ? 0 : Math.max(0, (flick.height - height) / 2)
            text: root.text
            color: "white"
            font.pointSize: Math.max(1, fitter.pointSize)
            lineHeightMode: Text.FixedHeight
            lineHeight: fitter.lineHeight
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
        }
    }
}
