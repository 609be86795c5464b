import QtQuick
import Lumora

// The chapter's verses, the spoken one in a gold box. While following, each
// new current verse is scrolled to a fifth of the height from the top; a
// scroll by the user (drag, wheel, scroll bar) stops following.
ListView {
    id: list
    objectName: "verseList"
    required property BibleTextController controller
    property int baseSize: 16
    property bool follow: true
    // The verse (index in the chapter) last scrolled to.
    property int lastScrolled: -1
    signal verseTapped(int verseIndex)

    model: controller.verses
    clip: true
    spacing: 2
    topMargin: 8
    bottomMargin: 24
    boundsBehavior: Flickable.StopAtBounds
    // Neighbouring verses are built ahead, so the next verse is usually
    // scrolled to by its item rather than by estimate. They are built at
    // once, not incubated over later frames: a filter that replaces the rows
    // would otherwise cancel incubations of rows that no longer exist.
    cacheBuffer: 0
    displayMarginBeginning: 0
    displayMarginEnd: 0
    onMovementStarted: follow = false
    // The scroll bar shows only once the list is scrolled, so it is made
    // after the first frame of the verses instead of before it: once that
    // frame is out, not while the window still reports it (handlers made
    // in QML hear of the swap before anything else that waits for it).
    Loader {
        id: scrollBar
        active: false
        function activate() {
            setSource("qrc:/Lumora/VerseScrollBar.qml", { view: list })
        }
        Connections {
            target: list.Window.window
            enabled: !scrollBar.active && list.count > 0
            function onFrameSwapped() { Qt.callLater(scrollBar.activate) }
        }
    }

    onFollowChanged: {
        if (follow) {
            lastScrolled = -1
            followCurrent()
        } else {
            scroller.stop()
        }
    }
    Connections {
        target: list.controller
        function onCurrentVerseChanged() { list.followCurrent() }
        function onVersesChanged() {
            list.lastScrolled = -1
            list.placePending()
        }
    }

    // The row at the top of the view where the user last scrolled to: a
    // resize lays the rows out anew before anything can read them, so it is
    // noted as a scroll ends. Read at the left edge, where the rows are.
    property int shownRow: -1
    function noteTopRow() {
        const y = contentY + topMargin
        const row = indexAt(1, y)
        shownRow = row >= 0 ? row : indexAt(1, y + spacing + 1)
    }
    onMovementEnded: noteTopRow()
    function topRow() {
        return shownRow
    }
    // A row to bring to the top once the verses are in and laid out.
    property int pendingRow: -1
    function placeAtRow(row) {
        pendingRow = row
        placePending()
    }
    function placePending() {
        if (pendingRow < 0 || controller.loading || pendingRow >= count || height <= 0)
            return
        const row = pendingRow
        pendingRow = -1
        forceLayout()
        positionViewAtIndex(row, ListView.Beginning)
        shownRow = row
    }
    onHeightChanged: placePending()
    onCountChanged: placePending()

    function followCurrent() {
        const index = controller.currentVerse
        if (!follow || index < 0 || index === lastScrolled)
            return
        lastScrolled = index
        // After the frame that shows the new marker, when the rows exist.
        Qt.callLater(list.scrollToVerse, index)
    }

    // The item when it is built; otherwise the place in proportion, and a
    // second, exact step once the item is there.
    property int refineIndex: -1
    function scrollToVerse(index) {
        const n = controller.verseCount
        if (index < 0 || index >= n)
            return
        forceLayout()
        const minY = originY - topMargin
        const maxY = Math.max(minY, originY + contentHeight + bottomMargin - height)
        const item = itemAtIndex(controller.verses.rowOfVerse(index))
        let target
        if (item) {
            target = item.y - 0.2 * height
            refineIndex = -1
        } else if (maxY > minY) {
            target = minY + index / n * (maxY - minY)
            refineIndex = index
        } else {
            return
        }
        scroller.to = Math.max(minY, Math.min(maxY, target))
        scroller.restart()
    }
    NumberAnimation {
        id: scroller
        target: list
        property: "contentY"
        duration: 400
        easing.type: Easing.OutCubic
        onFinished: {
            const index = list.refineIndex
            list.refineIndex = -1
            if (index < 0 || !list.follow)
                return
            const row = list.controller.verses.rowOfVerse(index)
            if (row < 0)
                return
            // The place in proportion lands among the wrong verses wherever
            // their heights differ from the average: after a jump of twenty
            // verses the marked one could lie out of sight, unbuilt. Its row
            // is brought to the edge of the view first.
            if (!list.itemAtIndex(row))
                list.positionViewAtIndex(row, ListView.Contain)
            list.scrollToVerse(index)
        }
    }

    // One for the list: a click waits here for a second one.
    Timer {
        id: opener
        property int verseIndex: -1
        property TextEdit text: null
        interval: Qt.styleHints.mouseDoubleClickInterval
        // `edit` is the verse's selectable copy, or null where the click
        // fell on the drawn text.
        function openLater(index, edit) {
            verseIndex = index
            text = edit
            restart()
        }
        // A click opens the verse's sheet; a double click selects a word
        // instead, so the sheet waits to see whether a second click follows.
        function tapped(tapCount, index, edit) {
            if (tapCount === 1)
                openLater(index, edit)
            else
                stop()
        }
        onTriggered: if (!text || text.selectedText === "")
            list.verseTapped(verseIndex)
    }

    // A verse's text away from the marker.
    readonly property color dimInk: Qt.rgba(1, 1, 1, 0.75)
    // A query is drawn bold on gold, which only the rich copy can: with
    // one, every verse has it.
    readonly property bool highlighting: controller.verses.highlight !== ""
    // The row under the resting pointer: it gets its selectable copy before
    // a press can arrive. One handler for the list rather than one a row.
    HoverHandler {
        id: pointer
    }
    readonly property Item pointedRow: pointer.hovered ? itemAt(pointer.point.position.x + contentX,
                                                                pointer.point.position.y + contentY) : null

    // The gold box, made for a verse once it is marked and kept while its
    // row lives, so it can fade out again; the other rows carry none. It
    // also brightens the verse's text as it comes and dims it as it goes,
    // so the rows never marked carry no animation either.
    component VerseBox: Rectangle {
        property real side
        property bool shown
        // The text's colour away from the marker.
        property color dim
        property color ink: dim
        objectName: "verseBox"
        anchors.fill: parent
        anchors.leftMargin: 8 + side
        anchors.rightMargin: 8 + side
        z: -1
        radius: 10
        color: Qt.rgba(0.773, 0.627, 0.349, 0.08)
        border.width: 1
        border.color: Qt.rgba(0.773, 0.627, 0.349, 0.6)
        // Made for a verse just marked: it fades in from nothing.
        opacity: 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
        Behavior on ink { ColorAnimation { duration: 300 } }
        Component.onCompleted: {
            opacity = Qt.binding(() => shown ? 1 : 0)
            ink = Qt.binding(() => shown ? "white" : dim)
        }
    }
    Component {
        id: verseBox
        VerseBox {}
    }

    // A verse is drawn as a plain Text; the selectable copy (a rich
    // TextEdit laid out line for line the same) is made when the pointer
    // comes over it, before a press can arrive, and kept while it holds
    // the keys or a selection. Rows are built while the screen opens: each
    // binding and object here is paid for every visible verse.
    delegate: Item {
        id: row
        required property int verseIndex
        required property string styled
        required property string html
        required property bool current
        width: ListView.view.width
        // The two lay a verse out alike; with a query only the rich one has
        // it.
        implicitHeight: (selectable ? selectable.implicitHeight : body.implicitHeight) + 16
        // Lines stay short enough to read on a wide window.
        readonly property real side: Math.max(0, (width - list.baseSize * 48) / 2)
        readonly property TextEdit selectable: edit.item as TextEdit
        // The selectable copy has the keys or a selection: it stays when the
        // pointer leaves.
        property bool held: false
        readonly property color ink: box ? box.ink : list.dimInk

        property VerseBox box: null
        function markBox() {
            if (!current || box)
                return
            box = verseBox.createObject(row, { side: row.side, shown: true, dim: list.dimInk })
            box.side = Qt.binding(() => row.side)
            box.shown = Qt.binding(() => row.current)
        }
        onCurrentChanged: markBox()
        // A row keeps its verse for its life: the names need no binding.
        Component.onCompleted: {
            objectName = "verseRow_" + verseIndex
            body.objectName = "verseText_" + verseIndex
            markBox()
        }

        Text {
            id: body
            x: 16 + row.side
            // The line height adds its space under each line; this centres
            // the text in its box by eye.
            y: 8 + Math.round(list.baseSize * 0.3)
            width: row.width - 2 * x
            // Not drawn under the selectable copy.
            opacity: row.selectable ? 0 : 1
            textFormat: Text.StyledText
            text: list.highlighting ? "" : row.styled
            wrapMode: Text.Wrap
            lineHeight: 1.7
            font.pixelSize: list.baseSize
            color: row.ink

            TapHandler {
                onTapped: opener.tapped(tapCount, row.verseIndex, row.selectable)
            }
        }
        Loader {
            id: edit
            x: body.x
            y: body.y
            width: body.width
            active: list.pointedRow === row || row.held || list.highlighting
            sourceComponent: TextEdit {
                id: selectable
                objectName: "verseSelectable_" + row.verseIndex
                textFormat: TextEdit.RichText
                text: row.html
                readOnly: true
                selectByMouse: true
                persistentSelection: false
                wrapMode: TextEdit.Wrap
                font.pixelSize: list.baseSize
                color: row.ink
                selectionColor: Qt.rgba(0.773, 0.627, 0.349, 0.45)
                selectedTextColor: "white"
                onActiveFocusChanged: row.held = activeFocus || selectedText !== ""
                onSelectedTextChanged: row.held = activeFocus || selectedText !== ""
                TapHandler {
                    onTapped: opener.tapped(tapCount, row.verseIndex, selectable)
                }
            }
        }
    }
}
