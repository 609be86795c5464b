import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The whole-Bible search: progress while it runs, a prompt without a query,
// the hits with their references, or "no results".
Item {
    id: view
    objectName: "globalResultsView"
    required property BibleTextController controller
    property int baseSize: 16
    signal chapterChosen(var chapter)

    readonly property WholeBibleSearch search: controller.search
    // The hit at the top of the list, and one to bring there once the
    // list is laid out.
    // Noted as a scroll ends, as in the verse list.
    property int shownRow: -1
    function topRow() {
        return shownRow
    }
    property int pendingRow: -1
    function placeAtRow(row) {
        pendingRow = row
        placePending()
    }
    function placePending() {
        if (pendingRow < 0 || pendingRow >= results.count || results.height <= 0)
            return
        const row = pendingRow
        pendingRow = -1
        results.forceLayout()
        results.positionViewAtIndex(row, ListView.Beginning)
        shownRow = row
    }

    readonly property string shown: search.searching ? "searching"
                                    : controller.query === "" ? "prompt"
                                    : search.results.count > 0 ? "results" : "none"

    ColumnLayout {
        objectName: "globalSearching"
        anchors.centerIn: parent
        visible: view.shown === "searching"
        spacing: 12
        Loader {
            Layout.alignment: Qt.AlignHCenter
            active: parent.visible
            source: "qrc:/Lumora/GoldBusyIndicator.qml"
        }
        Text {
            text: "Търсене в цялата Библия..."
            color: Theme.dimmed
            font.pixelSize: view.baseSize - 2
        }
    }

    Text {
        objectName: "globalPrompt"
        anchors.centerIn: parent
        visible: view.shown === "prompt"
        text: "Въведи дума за търсене"
        color: Theme.dimmed
        font.pixelSize: view.baseSize
    }

    Text {
        objectName: "globalNoResults"
        anchors.centerIn: parent
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: view.shown === "none"
        text: "Няма резултати за „" + view.controller.query + "\""
        textFormat: Text.PlainText
        color: Theme.dimmed
        font.pixelSize: view.baseSize
    }

    ColumnLayout {
        anchors.fill: parent
        visible: view.shown === "results"
        spacing: 0

        SummaryLine {
            objectName: "globalSummary"
            Layout.fillWidth: true
            text: view.search.results.count + " стиха в цялата Библия"
            baseSize: view.baseSize
        }

        ListView {
            id: results
            objectName: "globalResults"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: view.search.results
            boundsBehavior: Flickable.StopAtBounds
            // Rows are made when shown, not incubated ahead: the next search
            // replaces them all.
            cacheBuffer: 0
            ScrollBar.vertical: ScrollBar {}
            onHeightChanged: view.placePending()
            onMovementEnded: view.shownRow = indexAt(1, contentY)
            onCountChanged: view.placePending()
            // Plain items, not a control: a search can bring thousands of
            // hits, and each page of them is made as the list is shown or
            // scrolled.
            delegate: Item {
                id: hit
                required property int index
                required property string reference
                required property string html
                required property var chapter
                objectName: "globalResult_" + index
                width: ListView.view.width
                height: hitText.y + hitText.height + 10
                Accessible.role: Accessible.Button
                Accessible.name: hit.reference
                Accessible.onPressAction: view.chapterChosen(hit.chapter)

                Rectangle {
                    anchors.fill: parent
                    color: tap.pressed ? Qt.rgba(1, 1, 1, 0.08) : hover.hovered ? Qt.rgba(1, 1, 1, 0.04) : "transparent"
                }
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    height: 1
                    color: Qt.rgba(1, 1, 1, 0.08)
                }
                Text {
                    id: hitReference
                    objectName: "globalResultReference"
                    x: 16
                    y: 10
                    text: hit.reference
                    textFormat: Text.PlainText
                    color: Theme.accent
                    font.bold: true
                    font.pixelSize: view.baseSize - 4
                }
                Text {
                    id: hitText
                    x: 16
                    y: hitReference.y + hitReference.height + 4
                    width: hit.width - 32
                    text: hit.html
                    textFormat: Text.RichText
                    color: Qt.rgba(1, 1, 1, 0.85)
                    font.pixelSize: view.baseSize - 2
                    wrapMode: Text.Wrap
                }
                HoverHandler {
                    id: hover
                }
                TapHandler {
                    id: tap
                    onTapped: view.chapterChosen(hit.chapter)
                }
            }
        }
    }
}
