import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The strip over the tabs while a download runs: the count, "Спри", a thin
// bar (moving without end while the total is unknown) and the file's name.
Rectangle {
    id: strip
    objectName: "downloadStrip"
    required property LibraryController controller
    color: Theme.chip
    implicitHeight: column.implicitHeight + 16

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 8
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            MaterialIcon { name: "download"; size: 18; color: Theme.accent }
            Label {
                objectName: "downloadProgressText"
                text: strip.controller.progressText
                color: "white"
                font.pixelSize: 13
                Layout.fillWidth: true
            }
            Button {
                id: stopButton
                objectName: "downloadStop"
                text: "Спри"
                implicitHeight: 30
                leftPadding: 14
                rightPadding: 14
                onClicked: strip.controller.cancelDownload()
                contentItem: Label {
                    text: stopButton.text
                    color: Theme.error
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 15
                    color: stopButton.down ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
                    border.color: Qt.rgba(0.81, 0.4, 0.47, 0.6)
                }
            }
        }

        ProgressBar {
            id: bar
            objectName: "downloadProgressBar"
            Layout.fillWidth: true
            implicitHeight: 3
            from: 0
            to: 1
            indeterminate: strip.controller.progressValue < 0
            value: Math.max(0, strip.controller.progressValue)
            background: Rectangle { implicitHeight: 3; radius: 1.5; color: Qt.rgba(1, 1, 1, 0.12) }
            contentItem: Item {
                implicitHeight: 3
                clip: true
                Rectangle {
                    visible: !bar.indeterminate
                    width: bar.visualPosition * parent.width
                    height: parent.height
                    radius: 1.5
                    color: Theme.accent
                }
                Rectangle {
                    visible: bar.indeterminate
                    width: parent.width * 0.3
                    height: parent.height
                    radius: 1.5
                    color: Theme.accent
                    NumberAnimation on x {
                        running: bar.indeterminate && bar.visible
                        loops: Animation.Infinite
                        from: -bar.availableWidth * 0.3
                        to: bar.width
                        duration: 1200
                    }
                }
            }
        }

        Label {
            objectName: "downloadFileName"
            visible: text !== ""
            text: strip.controller.dlName
            color: Qt.rgba(1, 1, 1, 0.6)
            font.pixelSize: 11
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
        }
    }
}
