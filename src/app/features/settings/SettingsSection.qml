import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// A section heading: bold gold, spaced letters, 20 above and 4 below.
Label {
    property bool isTV: false
    Layout.fillWidth: true
    Layout.topMargin: 20
    Layout.bottomMargin: 4
    color: Theme.accent
    font.bold: true
    font.letterSpacing: 1.2
    font.pixelSize: isTV ? 16 : 12
}
