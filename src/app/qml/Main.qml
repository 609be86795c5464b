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
    // The television layout has its own work still to come; until then a
    // television set gets the ordinary layout, and the pages are told.
    readonly property bool isTV: WindowDevice.isTV(width, height)
    readonly property int page: Math.max(0, Math.min(2, appState.tabIndex))

    title: "Lumora"
    width: 420
    height: 860
    visible: true
    color: Theme.pageBackground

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
    function menuAction(key) {
        if (key === "help")
            openHelpDialog()
        else if (key === "download")
            appState.tabIndex = 1
        else if (key === "tutorial")
            appState.showTutorial = true
        else if (key === "settings")
            openSettings()
        else if (key === "info")
            openInfoDialog()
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

    Component {
        id: mainPage
        Item {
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
                        Component.onCompleted: if (page.toString() !== "")
                            setSource(page, { appState: window.appState, isTV: window.isTV })
                        Binding {
                            target: slot.item
                            property: "isTV"
                            value: window.isTV
                            when: slot.page.toString() !== "" && slot.item !== null
                        }
                    }

                    PageSlot {
                        objectName: "page0"
                        index: 0
                        sourceComponent: PlayerScreen {
                            engine: window.appState.engine
                            bgm: window.appState.bgm
                            currentChapter: window.appState.currentChapter
                            hasChapter: window.appState.hasCurrentChapter
                            isPlaying: window.appState.isPlaying
                            loopMode: window.appState.loopMode
                            source: window.appState.source
                            speed: window.appState.speed
                            sleepMinutesLeft: window.appState.sleepMinutesLeft
                            sleepChaptersLeft: window.appState.sleepChaptersLeft
                            showText: window.appState.showText
                            alternateEnabled: window.appState.altEnabled
                            isStreaming: window.appState.isStreaming
                            backgroundUrl: window.appState.backgroundUrl
                            onToggleRepeat: window.appState.toggleRepeat()
                            onSpeedTap: window.openSpeedDialog()
                            onSleepTimerTap: window.openSleepTimerDialog()
                            onHistoryTap: window.openHistoryDialog()
                            onTextTap: window.appState.showText = !window.appState.showText
                            onRandomTap: window.appState.toggleShuffle()
                            onAlternateTap: window.openAlternateDialog()
                            onAlternateToggle: window.appState.toggleAlternate()
                            onInfoTap: window.openInfoDialog()
                            onBgmTogglePause: window.appState.toggleBgmPause()
                            onBgmToggleEnabled: window.appState.toggleBgmEnabled()
                            onPlayPause: window.appState.playPause()
                            onSeekBy: seconds => window.appState.seekRelative(seconds)
                            onPrevious: window.appState.skipPrevious()
                            onNext: window.appState.skipNext()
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
                    Layout.fillWidth: true
                    appState: window.appState
                }
            }

            // The Bible text overlay and the lyrics view come with their own
            // work; this is where the window lays them over the pages while
            // `showText` is set. It holds nothing yet.
            Item {
                id: textOverlaySlot
                objectName: "textOverlaySlot"
                anchors.fill: parent
                readonly property bool wanted: window.appState.showText && window.appState.hasCurrentChapter
                readonly property string kind: !wanted ? "" : window.appState.source === "bible" ? "bibleText" : "lyrics"
                visible: false
            }

            // By address: the tutorial's pager and pages are read only when
            // it is shown, which is once.
            Loader {
                objectName: "tutorialSlot"
                anchors.fill: parent
                active: window.appState.showTutorial
                source: "qrc:/Lumora/TutorialOverlay.qml"
                onLoaded: item.done.connect(() => window.appState.finishTutorial())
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
        onActionChosen: key => window.appState.noticeAction(key)
    }

    Connections {
        target: window.appState
        function onNotice(text, color, durationMs, actionLabel, actionKey, persistent, withCloseButton, icon) {
            notices.show(text, color, durationMs, actionLabel, actionKey, persistent, withCloseButton, icon)
        }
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
        initialProperties: ({ bibleModel: window.appState.bibleModel, worshipModel: window.appState.worshipModel })
        onLoaded: item.selected.connect((chapter, seconds) => window.appState.playFromHistory(chapter, seconds))
    }
}
