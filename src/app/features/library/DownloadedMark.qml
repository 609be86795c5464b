import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// "Свалено" with the device icon: everything of a kind is on disk.
RowLayout {
    // As tall as the download button it takes the place of, so the header
    // keeps its height when the last file arrives.
    Layout.preferredHeight: 32
    spacing: 4
    MaterialIcon { name: "offline_pin"; size: 18; color: "#4CAF50" }
    Label {
        objectName: "downloadedMark"
        text: "Свалено"
        color: "#4CAF50"
        font.pixelSize: 12
    }
}
