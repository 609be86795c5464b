import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// One page of the tutorial: a gold title and a body that scrolls when it is
// taller than the page.
Item {
    id: shell
    property string title
    default property alias body: bodyColumn.data
    // The height that shows the whole page without scrolling.
    readonly property real neededHeight: heading.y + heading.height + 12 + bodyColumn.implicitHeight + 8

    Text {
        id: heading
        x: 20
        y: 20
        width: parent.width - 40
        text: shell.title
        color: Theme.accent
        font.pixelSize: 16
        font.bold: true
        wrapMode: Text.Wrap
    }
    Flickable {
        id: scroller
        objectName: "tutorialPageBody"
        anchors.top: heading.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        contentHeight: bodyColumn.implicitHeight
        clip: true
        boundsBehavior: Flickable.DragAndOvershootBounds
        flickableDirection: Flickable.VerticalFlick
        ScrollBar.vertical: ScrollBar {
            policy: scroller.contentHeight > scroller.height + 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        ColumnLayout {
            id: bodyColumn
            width: parent.width
            spacing: 12
        }
    }
}
