import QtQuick
import QtQuick.Controls.Basic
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

    color: Theme.pageBackground
    implicitHeight: Math.round(56 * sizeFactor)

    function focusField() {
        fieldSlot.active = true
        searchTools.active = true
        const field = fieldSlot.item as TextField
        field.forceActiveFocus()
        field.selectAll()
    }
    // Cleared, and no longer where the keys go.
    function clearField() {
        const field = fieldSlot.item as TextField
        if (!field)
            return
        field.clear()
        field.focus = false
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 2

        TextBarButton {
            objectName: "pickerButton"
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
        // Made when the search first opens, then kept with its text.
        Loader {
            id: fieldSlot
            Layout.fillWidth: true
            visible: bar.searchOpen
            active: false
            sourceComponent: searchField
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
        // The search's own controls, made with its field when it first opens.
        Loader {
            id: searchTools
            visible: bar.searchOpen
            active: false
            sourceComponent: RowLayout {
                spacing: 2
                AbstractButton {
                    id: chip
                    objectName: "modeChip"
                    focusPolicy: Qt.NoFocus
                    hoverEnabled: true
                    readonly property bool whole: bar.controller.wholeBible
                    text: whole ? "Библия" : "Глава"
                    leftPadding: 12
                    rightPadding: 12
                    implicitHeight: Math.round(30 * bar.sizeFactor)
                    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
                    contentItem: Text {
                        text: chip.text
                        color: chip.whole ? Theme.accent : Qt.rgba(1, 1, 1, 0.6)
                        font.pixelSize: bar.baseSize - 3
                        font.bold: chip.whole
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: chip.whole ? Qt.rgba(0.773, 0.627, 0.349, 0.18) : Qt.rgba(1, 1, 1, chip.hovered ? 0.12 : 0.07)
                        border.width: chip.whole ? 1 : 0
                        border.color: Theme.accent
                    }
                    onClicked: bar.controller.toggleWholeBible()
                }
                TextBarButton {
                    objectName: "closeSearchButton"
                    iconName: "search_off"
                    iconSize: Math.round(24 * bar.sizeFactor)
                    tip: "Затвори търсенето"
                    onClicked: bar.searchClosed()
                }
            }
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

    Component {
        id: searchField
        TextField {
            id: field
            objectName: "textSearchField"
            placeholderText: bar.controller.wholeBible ? "Търси в цялата Библия..." : "Търси в тази глава..."
            placeholderTextColor: Qt.rgba(1, 1, 1, 0.4)
            color: "white"
            font.pixelSize: bar.baseSize - 1
            selectByMouse: true
            background: Rectangle {
                radius: 8
                color: Qt.rgba(1, 1, 1, 0.08)
                border.width: field.activeFocus ? 1 : 0
                border.color: Theme.accent
            }
            onTextEdited: bar.controller.setSearchText(text)
        }
    }
}
