import QtQuick
import QtQuick.Layouts
import Lumora

// The text of the playing chapter with the spoken verse marked and
// followed, the search in the chapter or the whole Bible, the book and
// chapter picker, the verse sheet and the mini player. It holds no playback
// state: the window hands it the chapter, the Bible list and the player's
// live values, and it hands back what the user asks for.
FocusScope {
    id: screen
    objectName: "bibleTextScreen"

    // An empty chapter (no id) shows nothing.
    property bibleChapter chapter
    property ChapterListModel chapters
    // The chapter's own time: its start while it is on its way (the player
    // still holds the chapter before), then the player's.
    property real positionMs: 0
    property real durationMs: 0
    property bool playing: false
    property bool isTV: false

    signal close()
    // A chapter of the Bible list, from the picker or a whole-Bible hit.
    signal chapterSelected(var chapter)
    signal seek(real ms)
    // "Play from here": seek, then play.
    signal playFrom(real ms)
    signal playPause()
    signal previous()
    signal next()
    signal projectionRequested()

    readonly property real sizeFactor: isTV ? 1.4 : 1
    readonly property int baseSize: Math.round(16 * sizeFactor)
    property bool searchOpen: false
    property alias follow: verseList.follow
    readonly property BibleTextController controller: textController

    function openSearch() {
        searchOpen = true
        topBar.focusField()
    }
    function closeSearch() {
        textController.closeSearch()
        topBar.clearField()
        searchOpen = false
        screen.forceActiveFocus()
    }
    // The screen's own view, for a host that builds it anew (the window's
    // layout switch) to hand to the next one; the search itself is the
    // controller's.
    function viewPlace() {
        return {
            searchOpen: searchOpen,
            fieldText: topBar.fieldText(),
            follow: follow,
            verseRow: verseList.topRow(),
            resultRow: results.item ? (results.item as GlobalResultsView).topRow() : -1
        }
    }
    function takeUpView(place) {
        if (place.searchOpen === undefined)
            return
        follow = place.follow
        if (place.searchOpen) {
            searchOpen = true
            topBar.takeUpField(place.fieldText)
        }
        // Following scrolls to the spoken verse by itself.
        if (!follow)
            verseList.placeAtRow(place.verseRow)
        if (place.resultRow >= 0 && results.item)
            (results.item as GlobalResultsView).placeAtRow(place.resultRow)
    }
    function openVerseSheet(verseIndex) {
        const sheet = verseSheet.make()
        sheet.verseIndex = verseIndex
        // Kept up while open: a sheet opened before the player knew the
        // chapter's length offers "Пусни от тук" once it does.
        sheet.verse = Qt.binding(() => {
            textController.durationMs
            return textController.verseSheet(sheet.verseIndex)
        })
        sheet.open()
    }

    // Nothing of it is drawn until its first chapter's verses are in, or
    // until the read takes long enough to show the busy indicator: it
    // appears whole, with its text, instead of as bars over an empty page
    // one frame before.
    property bool revealed: false
    opacity: revealed ? 1 : 0
    Component.onCompleted: if (!textController.loading)
        revealed = true
    Connections {
        target: textController
        enabled: !screen.revealed
        function onLoadingChanged() {
            if (!textController.loading)
                screen.revealed = true
        }
    }

    // The keys are its own once its host's focus reaches it; it does not
    // take them itself, since a host may make it under a page that has them.
    focus: true

    // The window's own shortcuts would take these keys first (its Ctrl+F
    // searches the library); over the text they are the screen's.
    Keys.onShortcutOverride: event => {
        if ((event.key === Qt.Key_F && (event.modifiers & Qt.ControlModifier))
                || (event.key === Qt.Key_Space && event.modifiers === Qt.NoModifier))
            event.accepted = true
    }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F && (event.modifiers & Qt.ControlModifier)) {
            openSearch()
            event.accepted = true
        } else if (event.key === Qt.Key_Escape) {
            if (searchOpen)
                closeSearch()
            else
                screen.close()
            event.accepted = true
        } else if (event.key === Qt.Key_Space && event.modifiers === Qt.NoModifier) {
            screen.playPause()
            event.accepted = true
        } else if (event.key === Qt.Key_Backtab
                   || (event.key === Qt.Key_Tab && (event.modifiers & Qt.ShiftModifier))) {
            // From the screen itself or its text, Tab would go on to the
            // window under it: it goes round the screen's own controls.
            miniPlayer.lastControl.forceActiveFocus(Qt.BacktabFocusReason)
            event.accepted = true
        } else if (event.key === Qt.Key_Tab) {
            topBar.firstControl.forceActiveFocus(Qt.TabFocusReason)
            event.accepted = true
        }
    }

    Binding {
        target: textController.verses
        property: "textPixelSize"
        value: screen.baseSize
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TextTopBar {
            id: topBar
            Layout.fillWidth: true
            controller: textController
            searchOpen: screen.searchOpen
            follow: screen.follow
            baseSize: screen.baseSize
            sizeFactor: screen.sizeFactor
            backtabTarget: miniPlayer.lastControl
            onPickerRequested: picker.make().open()
            onFollowToggled: screen.follow = !screen.follow
            onSearchRequested: screen.openSearch()
            onSearchClosed: screen.closeSearch()
            onProjectionRequested: screen.projectionRequested()
            onCloseRequested: screen.close()
        }

        Item {
            id: body
            objectName: "textBody"
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Most chapters are read in a blink; the indicator shows only
            // for a read that takes a noticeable while, so it neither
            // flashes nor delays the text's first frame.
            Timer {
                id: slowRead
                interval: 150
                running: textController.loading
                onTriggered: screen.revealed = true
            }
            Loader {
                objectName: "textLoading"
                anchors.centerIn: parent
                active: textController.loading && !textController.wholeBible && !slowRead.running
                source: "qrc:/Lumora/GoldBusyIndicator.qml"
            }
            Text {
                objectName: "textUnavailable"
                anchors.centerIn: parent
                visible: !textController.loading && !textController.wholeBible && textController.verseCount === 0
                text: "Текстът не е наличен"
                color: Theme.dimmed
                font.pixelSize: screen.baseSize
            }
            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                visible: !textController.loading && !textController.wholeBible && textController.verseCount > 0

                // Named by address: read only when a chapter query is typed.
                Loader {
                    Layout.fillWidth: true
                    active: screen.searchOpen && textController.query !== ""
                    visible: active
                    source: "qrc:/Lumora/SummaryLine.qml"
                    onLoaded: {
                        item.objectName = "chapterSummary"
                        item.text = Qt.binding(() => textController.verses.count + " стиха съдържат \""
                                               + textController.query + "\"")
                        item.baseSize = Qt.binding(() => screen.baseSize)
                    }
                }
                VerseList {
                    id: verseList
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    controller: textController
                    baseSize: screen.baseSize
                    onVerseTapped: verseIndex => screen.openVerseSheet(verseIndex)
                }
            }
            // Made the first time the whole Bible is searched.
            LazyLoader {
                id: results
                anchors.fill: parent
                visible: textController.wholeBible
                address: "qrc:/Lumora/GlobalResultsView.qml"
                initialProperties: ({ controller: textController, baseSize: screen.baseSize })
                onLoaded: {
                    item.baseSize = Qt.binding(() => screen.baseSize)
                    item.chapterChosen.connect(chapter => screen.chapterSelected(chapter))
                }
                Connections {
                    target: textController
                    enabled: !results.active
                    function onWholeBibleChanged() { results.make() }
                }
            }
        }

        MiniPlayer {
            id: miniPlayer
            Layout.fillWidth: true
            tabTarget: topBar.firstControl
            positionMs: screen.positionMs
            durationMs: screen.durationMs
            playing: screen.playing
            sizeFactor: screen.sizeFactor
            onSeek: ms => screen.seek(ms)
            onPlayPause: screen.playPause()
            onPrevious: screen.previous()
            onNext: screen.next()
        }
    }

    // The sheets are made when first opened: the first frame of the text
    // does not wait for them.
    LazyLoader {
        id: verseSheet
        address: "qrc:/Lumora/VerseSheet.qml"
        initialProperties: ({ baseSize: screen.baseSize })
        onLoaded: {
            item.baseSize = Qt.binding(() => screen.baseSize)
            item.playFrom.connect(ms => screen.playFrom(ms))
            item.copy.connect(() => textController.copyVerse(item.verseIndex))
            // It speaks of a verse of the chapter it was opened on: once
            // another chapter comes, its index would copy or play from that
            // chapter's verse instead.
            textController.chapterChanged.connect(item.close)
            item.closed.connect(() => {
                if (screen)
                    screen.forceActiveFocus()
            })
        }
    }
    LazyLoader {
        id: picker
        address: "qrc:/Lumora/ChapterPickerSheet.qml"
        initialProperties: ({ chapters: screen.chapters, baseSize: screen.baseSize })
        onLoaded: {
            item.baseSize = Qt.binding(() => screen.baseSize)
            item.currentId = Qt.binding(() => screen.chapter.id)
            item.chapters = Qt.binding(() => screen.chapters)
            item.chapterChosen.connect(chapter => screen.chapterSelected(chapter))
            item.closed.connect(() => {
                if (screen)
                    screen.forceActiveFocus()
            })
        }
    }

    // Last in the file: its bindings are set first as the screen is made,
    // so the chapter's text is being read while the rest is built.
    BibleTextController {
        id: textController
        chapter: screen.chapter
        chapterModel: screen.chapters
        positionMs: screen.positionMs
        durationMs: screen.durationMs
    }
}
