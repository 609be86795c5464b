import QtQuick
import QtQuick.Layouts
import Lumora

// The text screen's top bar: the picker, the title or the search field, the
// follow toggle or the mode chip, search, projection and close.
Rectangle {
    id: bar
    objectName: "textTopBar"
    required property BibleTextController controller
    property bool searchOpen: false
    property bool follow: true
    property int baseSize: 16
    property real sizeFactor: 1
    signal pickerRequested()
    signal followToggled()
    signal searchRequested()
    signal searchClosed()
    signal projectionRequested()
    signal closeRequested()
    // Where Shift+Tab goes from the bar's first button: Tab keeps to the
    // screen instead of reaching the window hidden under it.
    property Item backtabTarget: null
    readonly property Item firstControl: pickerButton

    color: Theme.pageBackground
    implicitHeight: Math.round(56 * sizeFactor)

    function focusField() {
        searchSlot.make().focusField()
    }
    function fieldText() {
        return searchSlot.item ? (searchSlot.item as TextSearchBar).text : ""
    }
    function takeUpField(text) {
        searchSlot.make().takeUp(text)
    }
    // Cleared, and no longer where the keys go.
    function clearField() {
        if (searchSlot.item)
            searchSlot.make().clearField()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 2

        TextBarButton {
            id: pickerButton
            objectName: "pickerButton"
            KeyNavigation.backtab: bar.backtabTarget
            iconName: "menu_book"
            iconSize: Math.round(24 * bar.sizeFactor)
            iconColor: Theme.accent
            tip: "Избери книга и глава"
            onClicked: bar.pickerRequested()
        }
        Text {
            objectName: "textTitle"
            Layout.fillWidth: true
            visible: !bar.searchOpen
            text: bar.controller.title
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: bar.baseSize
            font.bold: true
            elide: Text.ElideRight
        }
        // Made when the search first opens, then kept with its text. The
        // buttons beside the title are hidden meanwhile, so the field, the
        // chip and close-search stand between the picker and close.
        LazyLoader {
            id: searchSlot
            Layout.fillWidth: true
            visible: bar.searchOpen
            address: "qrc:/Lumora/TextSearchBar.qml"
            initialProperties: ({ controller: bar.controller, baseSize: bar.baseSize, sizeFactor: bar.sizeFactor })
            onLoaded: {
                item.baseSize = Qt.binding(() => bar.baseSize)
                item.sizeFactor = Qt.binding(() => bar.sizeFactor)
                item.closeRequested.connect(bar.searchClosed)
            }
        }
        TextBarButton {
            objectName: "followToggle"
            visible: !bar.searchOpen
            iconName: bar.follow ? "sync" : "sync_disabled"
            iconSize: Math.round(24 * bar.sizeFactor)
            iconColor: bar.follow ? Theme.accent : Qt.rgba(1, 1, 1, 0.38)
            tip: bar.follow ? "Следване на стиха: включено" : "Следване на стиха: изключено"
            onClicked: bar.followToggled()
        }
        TextBarButton {
            objectName: "textSearchButton"
            visible: !bar.searchOpen
            iconName: "search"
            iconSize: Math.round(24 * bar.sizeFactor)
            tip: "Търсене"
            onClicked: bar.searchRequested()
        }
        TextBarButton {
            objectName: "projectionButton"
            visible: !bar.searchOpen
            iconName: "cast"
            iconSize: Math.round(24 * bar.sizeFactor)
            tip: "Прожектиране"
            onClicked: bar.projectionRequested()
        }
        TextBarButton {
            objectName: "closeTextButton"
            iconName: "close"
            iconSize: Math.round(24 * bar.sizeFactor)
            tip: "Затвори"
            onClicked: bar.closeRequested()
        }
    }
}
