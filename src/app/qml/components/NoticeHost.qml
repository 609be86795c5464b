import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// Transient notices at the foot of the window, one at a time: the newest
// replaces the one shown. A persistent notice stays until it is closed or
// its action is chosen.
Item {
    id: host
    signal actionChosen(string key)
    property var current: null
    readonly property bool showing: current !== null
    // On a television set nothing but a pointer reaches the notice's
    // buttons, so even a notice meant to stay goes after its time (its
    // action, downloading, is on the library page as well).
    property bool remote: false

    function colorOf(kind) {
        switch (kind) {
        case NoticeKind.Success: return Theme.noticeSuccess
        case NoticeKind.Online: return Theme.chip
        case NoticeKind.Error: return Theme.noticeError
        }
        return Theme.surface
    }
    function show(notice) {
        current = { text: notice.text, color: colorOf(notice.kind), actionLabel: notice.actionLabel,
                    actionKey: notice.actionKey, persistent: notice.persistent, withCloseButton: notice.closable,
                    icon: notice.icon, kind: notice.kind }
        hideTimer.stop()
        if (!notice.persistent || host.remote) {
            hideTimer.interval = notice.durationMs > 0 ? notice.durationMs : 3000
            hideTimer.start()
        }
    }
    function dismiss() {
        hideTimer.stop()
        current = null
    }

    Timer {
        id: hideTimer
        onTriggered: host.dismiss()
    }

    // Made while a notice shows: a hidden bar would still lay out its texts
    // and fonts at start.
    Loader {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        active: host.showing
        sourceComponent: bar
    }

    Component {
        id: bar
        Rectangle {
            objectName: "noticeBar"
            height: row.implicitHeight + 20
            radius: 10
            color: host.current ? host.current.color : Theme.surface
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.12)

            RowLayout {
                id: row
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 6
                spacing: 8
                MaterialIcon {
                    visible: host.current !== null && !!host.current.icon
                    name: host.current && host.current.icon ? host.current.icon : ""
                    size: 20
                }
                Text {
                    objectName: "noticeText"
                    Layout.fillWidth: true
                    text: host.current ? host.current.text : ""
                    color: "white"
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
                FlatTextButton {
                    objectName: "noticeAction"
                    visible: host.current !== null && !!host.current.actionKey
                    text: host.current ? host.current.actionLabel : ""
                    color: Theme.accent
                    bold: true
                    onClicked: {
                        const key = host.current.actionKey
                        host.dismiss()
                        host.actionChosen(key)
                    }
                }
                IconButton {
                    objectName: "noticeClose"
                    visible: host.current !== null && (host.current.withCloseButton || host.current.persistent)
                    iconName: "close"
                    iconSize: 18
                    onClicked: host.dismiss()
                }
            }
        }
    }
}
