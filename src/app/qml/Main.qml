import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The main window: top bar, the three pages with a cross-fade, the bottom
// navigation, the overlays, the dialogs and the transient notices. Every
// action ends in an operation or a field of the window's state.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    required property LumoraAppState appState
    readonly property bool isTV: WindowDevice.isTV(width, height)
    readonly property int page: Math.max(0, Math.min(2, appState.view.tabIndex))

    title: "Lumora"
    width: 420
    height: 860
    visible: true
    color: Theme.pageBackground

    // The layout shown is about to be replaced by the other one.
    signal layoutSwitching()

    function openSleepTimerDialog() { sleepTimerDialog.show() }
    function openSpeedDialog() { speedDialog.show() }
    function openAlternateDialog() { alternateDialog.show() }
    function openHelpDialog() { helpDialog.show() }
    function openInfoDialog() { infoDialog.show() }
    function openHistoryDialog() {
        const d = historyDialog.make()
        d.entries = appState.historyEntries()
        d.open()
    }
    function openSettings() {
        if (stack.depth !== 1)
            return
        const page = stack.push("qrc:/Lumora/SettingsPage.qml", { appState: window.appState, isTV: window.isTV })
        page.sleepTimerRequested.connect(window.openSleepTimerDialog)
        page.back.connect(() => stack.pop())
    }
    // The projection as a page over the whole window; the Bible text
    // screen's projection button and the lyrics editor's "Прожекция" ask
    // for it. One at a time.
    function openProjection() {
        if (stack.currentItem && stack.currentItem.objectName === "projectionPage")
            return
        stack.push("qrc:/Lumora/WindowProjection.qml", { appState: window.appState })
    }
    function menuAction(key) {
        if (key === "help")
            openHelpDialog()
        else if (key === "download")
            appState.view.tabIndex = 1
        else if (key === "tutorial")
            appState.view.showTutorial = true
        else if (key === "settings")
            openSettings()
        else if (key === "info")
            openInfoDialog()
    }

    // The window's keys; on a television set the arrows move between controls.
    WindowKeys {
        objectName: "windowKeys"
        appState: window.appState
        enabled: !window.isTV
    }

    StackView {
        id: stack
        objectName: "windowStack"
        anchors.fill: parent
        initialItem: mainPage
        focus: true
        Keys.onEscapePressed: event => {
            if (depth > 1) {
                pop()
                event.accepted = true
            }
        }
    }

    // The layout is chosen anew at every size: a television set (or a window
    // whose shorter side is 720 or more) gets the sidebar layout, others the
    // column with its bars. The page, the playback and open dialogs live
    // outside either, so a switch keeps them. The television layout is read
    // by address, so a desktop start never reads its files.
    Component {
        id: mainPage
        Loader {
            id: layoutSlot
            objectName: "layoutSlot"
            focus: true
            readonly property bool tv: window.isTV
            function choose() {
                if (item)
                    window.layoutSwitching()
                if (tv) {
                    sourceComponent = undefined
                    setSource("qrc:/Lumora/TvLayout.qml", { appState: window.appState, focus: true })
                } else {
                    source = ""
                    sourceComponent = desktopLayout
                }
            }
            onTvChanged: choose()
            Component.onCompleted: choose()
            onLoaded: {
                if (!tv)
                    return
                const layout = item as TvLayout
                layout.speedRequested.connect(window.openSpeedDialog)
                layout.sleepTimerRequested.connect(window.openSleepTimerDialog)
                layout.historyRequested.connect(window.openHistoryDialog)
                layout.alternateRequested.connect(window.openAlternateDialog)
            }
        }
    }

    Component {
        id: desktopLayout
        // A focus scope: an overlay that had the keys (the Bible text) has
        // them again when a page pushed over it (the projection) is popped.
        FocusScope {
            focus: true
            // It goes: the Bible text's search and view are kept for the
            // one built when this layout comes back.
            Connections {
                target: window
                function onLayoutSwitching() {
                    if (bibleTextOverlay.item)
                        (bibleTextOverlay.item as WindowBibleText).holdView()
                }
            }
            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                TopBar {
                    Layout.fillWidth: true
                    appState: window.appState
                    onMenuChosen: key => window.menuAction(key)
                }

                Item {
                    id: pageArea
                    objectName: "pageArea"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true

                    // A page is made the first time it is shown. The two
                    // pages after the player are named by address, so even
                    // their types are read only then, not at start.
                    component PageSlot: Loader {
                        id: slot
                        required property int index
                        property url page
                        readonly property bool shown: window.page === index
                        property bool visited: shown
                        onShownChanged: if (shown) visited = true
                        anchors.fill: parent
                        active: visited
                        visible: opacity > 0
                        opacity: shown ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: 180 } }
                        Component.onCompleted: if (String(page) !== "")
                            setSource(page, { appState: window.appState, isTV: window.isTV })
                        Binding {
                            target: slot.item
                            property: "isTV"
                            value: window.isTV
                            when: String(slot.page) !== "" && slot.item !== null
                        }
                    }

                    PageSlot {
                        objectName: "page0"
                        index: 0
                        sourceComponent: PlayerScreen {
                            clock: window.appState.clock
                            bgm: window.appState.bgm
                            currentChapter: window.appState.playback.currentChapter
                            hasChapter: window.appState.playback.hasCurrentChapter
                            isPlaying: window.appState.playback.isPlaying
                            loopMode: window.appState.playback.loopMode
                            source: window.appState.playback.source
                            speed: window.appState.playback.speed
                            sleepMinutesLeft: window.appState.sleep.minutesLeft
                            sleepChaptersLeft: window.appState.sleep.chaptersLeft
                            showText: window.appState.view.showText
                            alternateEnabled: window.appState.playback.altEnabled
                            isStreaming: window.appState.playback.isStreaming
                            backgroundUrl: window.appState.view.backgroundUrl
                            onToggleRepeat: window.appState.playback.toggleRepeat()
                            onSpeedTap: window.openSpeedDialog()
                            onSleepTimerTap: window.openSleepTimerDialog()
                            onHistoryTap: window.openHistoryDialog()
                            onTextTap: window.appState.view.showText = !window.appState.view.showText
                            onRandomTap: window.appState.playback.toggleShuffle()
                            onAlternateTap: window.openAlternateDialog()
                            onAlternateToggle: window.appState.playback.toggleAlternate()
                            onInfoTap: window.openInfoDialog()
                            onBgmTogglePause: window.appState.backgroundMusic.togglePause()
                            onBgmToggleEnabled: window.appState.backgroundMusic.toggleEnabled()
                            onPlayPause: window.appState.playback.playPause()
                            onSeekBy: seconds => window.appState.playback.seekRelative(seconds)
                            onPrevious: window.appState.playback.skipPrevious()
                            onNext: window.appState.playback.skipNext()
                        }
                    }
                    PageSlot {
                        objectName: "page1"
                        index: 1
                        page: "qrc:/Lumora/LibraryScreen.qml"
                    }
                    PageSlot {
                        objectName: "page2"
                        index: 2
                        page: "qrc:/Lumora/FavoritesScreen.qml"
                    }
                }

                NavBar {
                    id: navBar
                    Layout.fillWidth: true
                    appState: window.appState
                }
            }

            // Which text lies over the pages while `showText` is set: the
            // Bible text for a Bible chapter, the lyrics for a song. It
            // covers the top bar and the page; the navigation stays within
            // reach, and another page closes the text.
            Item {
                id: textOverlaySlot
                objectName: "textOverlaySlot"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: parent.height - navBar.height
                readonly property bool wanted: window.appState.view.showText && window.appState.playback.hasCurrentChapter
                readonly property string kind: !wanted ? "" : window.appState.playback.source === Source.Bible ? "bibleText" : "lyrics"
                visible: false
            }

            // The text of the current Bible chapter over the whole window,
            // following the main player; it stays open as the chapter
            // changes. Closing it switches the text view off.
            Loader {
                id: bibleTextOverlay
                objectName: "bibleTextOverlay"
                anchors.fill: textOverlaySlot
                active: textOverlaySlot.kind === "bibleText"
                readonly property string address: "qrc:/Lumora/WindowBibleText.qml"
                Component.onCompleted: setSource(address, { appState: window.appState })
                // The screen's code is read once the window has settled, on
                // the QML loader's thread, and kept: the first "Текст" then
                // builds the screen at once instead of waiting for its files
                // to be read and compiled, a third of that first opening.
                property Component prepared: null
                Timer {
                    interval: 500
                    running: true
                    onTriggered: bibleTextOverlay.prepared = Qt.createComponent(bibleTextOverlay.address, Component.Asynchronous)
                }
                // No television sizes: the text lies over the desktop layout
                // only, which goes the moment the window becomes a
                // television; its text laid out anew then would lose the
                // place the next layout's text is to take up.
                // The text has the keys; made under a page pushed over the
                // window (the projection), it has them once that page goes.
                onLoaded: {
                    (item as BibleTextScreen).projectionRequested.connect(window.openProjection)
                    focus = true
                    if (stack.depth === 1)
                        item.forceActiveFocus()
                }
            }

            // The lyrics of the current song over the pages, while the text
            // view is on and a song is current; closing it switches the text
            // view off.
            Loader {
                id: lyricsOverlay
                objectName: "lyricsOverlay"
                anchors.fill: textOverlaySlot
                active: textOverlaySlot.kind === "lyrics"
                Component.onCompleted: setSource("qrc:/Lumora/WindowLyrics.qml", { appState: window.appState })
                onLoaded: (item as LyricsEditorScreen).projectionRequested.connect(window.openProjection)
            }

            // By address: the tutorial's pager and pages are read only when
            // it is shown, which is once.
            Loader {
                objectName: "tutorialSlot"
                anchors.fill: parent
                active: window.appState.view.showTutorial
                source: "qrc:/Lumora/TutorialOverlay.qml"
                onLoaded: (item as TutorialOverlay).done.connect(() => window.appState.view.finishTutorial())
            }
        }
    }

    NoticeHost {
        id: notices
        objectName: "notices"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 64
        height: 120
        z: 10
        remote: window.isTV
        onActionChosen: key => window.appState.view.noticeAction(key)
    }

    Connections {
        target: window.appState.notices
        function onPosted(notice) { notices.show(notice) }
    }
    Connections {
        target: window.appState
        function onFolderRequested(kind) {
            folderDialog.ask(kind)
        }
    }

    // Dialogs are made the first time they open, so the start draws its
    // first frame without them.
    component LazyDialog: LazyLoader {
        anchors.fill: parent
        function show() {
            make().open()
        }
    }

    LazyDialog {
        id: folderDialog
        objectName: "folderDialogLoader"
        address: "qrc:/Lumora/FolderRequestDialog.qml"
        initialProperties: ({ appState: window.appState })
        function ask(kind) {
            const d = make()
            d.kind = kind
            d.open()
        }
    }
    LazyDialog {
        id: sleepTimerDialog
        objectName: "sleepTimerDialogLoader"
        address: "qrc:/Lumora/SleepTimerDialog.qml"
        initialProperties: ({ appState: window.appState })
    }
    LazyDialog {
        id: speedDialog
        objectName: "speedDialogLoader"
        address: "qrc:/Lumora/SpeedDialog.qml"
        initialProperties: ({ appState: window.appState })
    }
    LazyDialog {
        id: alternateDialog
        objectName: "alternateDialogLoader"
        address: "qrc:/Lumora/AlternateDialog.qml"
        initialProperties: ({ appState: window.appState })
    }
    LazyDialog {
        id: helpDialog
        objectName: "helpDialogLoader"
        address: "qrc:/Lumora/HelpDialog.qml"
    }
    LazyDialog {
        id: infoDialog
        objectName: "infoDialogLoader"
        address: "qrc:/Lumora/InfoDialog.qml"
    }
    LazyDialog {
        id: historyDialog
        objectName: "historyDialogLoader"
        address: "qrc:/Lumora/HistoryDialog.qml"
        initialProperties: ({ bibleModel: window.appState.library.bibleModel, worshipModel: window.appState.library.worshipModel })
        onLoaded: (item as HistoryDialog).selected.connect((chapter, seconds) => window.appState.playback.playFromHistory(chapter, seconds))
    }
}
