import QtQuick
import QtQuick.Layouts
import Lumora

// One progress ring: the painted track and arc, an inner disc with the icon,
// a glowing dot while its source sounds, and the label under it.
ColumnLayout {
    id: ring
    property string label
    property color ringColor: Theme.accent
    property string icon
    property bool active: false
    property bool ringEnabled: true
    property bool tapEnabled: false
    property real progress: 0
    property real size: 78
    signal tapped()
    readonly property color faint: Qt.rgba(1, 1, 1, 0.3)
    spacing: 6

    Item {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: ring.size
        implicitHeight: ring.size

        RingPainter {
            objectName: ring.objectName + "Painter"
            anchors.fill: parent
            progress: ring.progress
            color: ring.ringEnabled ? ring.ringColor : Qt.rgba(1, 1, 1, 0.25)
        }
        Rectangle {
            anchors.centerIn: parent
            width: ring.size - 22
            height: width
            radius: width / 2
            color: ring.active ? Qt.rgba(ring.ringColor.r, ring.ringColor.g, ring.ringColor.b, 0.22) : Qt.rgba(1, 1, 1, 0.06)
            MaterialIcon {
                anchors.centerIn: parent
                name: ring.icon
                size: 26
                color: ring.active ? ring.ringColor : ring.faint
            }
        }
        Rectangle {
            visible: ring.active
            x: parent.width - width - 6
            y: 6
            width: 10
            height: 10
            radius: 5
            color: ring.ringColor
            Rectangle {
                anchors.centerIn: parent
                width: 18
                height: 18
                radius: 9
                color: Qt.rgba(ring.ringColor.r, ring.ringColor.g, ring.ringColor.b, 0.35)
                z: -1
            }
        }
        MouseArea {
            objectName: ring.objectName + "Tap"
            anchors.fill: parent
            enabled: ring.tapEnabled
            onClicked: ring.tapped()
        }
    }

    Text {
        objectName: ring.objectName + "Label"
        Layout.alignment: Qt.AlignHCenter
        text: ring.label
        color: "white"
        opacity: ring.ringEnabled ? 0.85 : 0.35
        font.pixelSize: 12
    }
}
