import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The text of the playing chapter with the spoken verse marked and
// followed, the search in the chapter or the whole Bible, the book and
// chapter picker, the verse sheet and the mini player. It holds no playback
// state: the window hands it the chapter, the Bible list and the engine's
// live values, and it hands back what the user asks for.
FocusScope {
    id: screen
    objectName: "bibleTextScreen"

    property var chapter
    property ChapterListModel chapters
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
    function openVerseSheet(verseIndex) {
        verseSheet.verseIndex = verseIndex
        verseSheet.verse = textController.verseSheet(verseIndex)
        verseSheet.open()
    }

    Component.onCompleted: forceActiveFocus()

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
        }
    }

    BibleTextController {
        id: textController
        chapter: screen.chapter
        chapterModel: screen.chapters
        positionMs: screen.positionMs
        durationMs: screen.durationMs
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
            onPickerRequested: picker.open()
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

            BusyIndicator {
                objectName: "textLoading"
                anchors.centerIn: parent
                visible: textController.loading && !textController.wholeBible
                running: visible
                palette.dark: Theme.accent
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

                SummaryLine {
                    objectName: "chapterSummary"
                    Layout.fillWidth: true
                    visible: screen.searchOpen && textController.query !== ""
                    text: textController.verses.count + " стиха съдържат \"" + textController.query + "\""
                    baseSize: screen.baseSize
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
            GlobalResultsView {
                anchors.fill: parent
                visible: textController.wholeBible
                controller: textController
                baseSize: screen.baseSize
                onChapterChosen: chapter => screen.chapterSelected(chapter)
            }
        }

        MiniPlayer {
            Layout.fillWidth: true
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

    VerseSheet {
        id: verseSheet
        property int verseIndex: -1
        baseSize: screen.baseSize
        onPlayFrom: ms => screen.playFrom(ms)
        onCopy: textController.copyVerse(verseIndex)
        onClosed: screen.forceActiveFocus()
    }

    ChapterPickerSheet {
        id: picker
        chapters: screen.chapters
        currentId: screen.chapter ? screen.chapter.id : ""
        baseSize: screen.baseSize
        onChapterChosen: chapter => screen.chapterSelected(chapter)
        onClosed: screen.forceActiveFocus()
    }
}
