import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The home page: the picture, what plays, the frosted control panel with the
// rings, time and transport, and two rows of function tiles. It keeps no
// state: the window hands it values, it hands back taps. Only the time line
// and the rings follow the engines' position reports.
Item {
    id: screen
    objectName: "playerScreen"

    // The time of the item named, which is the engine's once it is open.
    required property PlayerClock clock
    required property BgmPlayer bgm
    property bibleChapter currentChapter
    property bool hasChapter: false
    property bool isPlaying: false
    property int loopMode: LoopMode.None
    property int source: Source.Bible
    property real speed: 1.0
    property int sleepMinutesLeft: 0
    property int sleepChaptersLeft: 0
    property bool showText: false
    property bool alternateEnabled: false
    property bool isStreaming: false
    property url backgroundUrl

    signal toggleRepeat()
    signal speedTap()
    signal sleepTimerTap()
    signal historyTap()
    signal textTap()
    signal randomTap()
    signal alternateTap()
    signal alternateToggle()
    signal infoTap()
    signal bgmTogglePause()
    signal bgmToggleEnabled()
    signal playPause()
    signal seekBy(int seconds)
    signal previous()
    signal next()

    readonly property string chapterLabel: PlayerFormat.chapterLabelOf(currentChapter, source)
    readonly property string title: hasChapter ? currentChapter.bookNameFormatted : "Lumora"

    Item {
        id: backdrop
        anchors.fill: parent
        Image {
            id: picture
            objectName: "backgroundPicture"
            anchors.fill: parent
            // Read once the window's first frame is out: decoding and
            // scaling the picture takes both cores for a while, and the
            // first frame, drawn before an asynchronous picture is in
            // anyway, would wait on them for nothing.
            property bool wanted: false
            source: wanted ? screen.backgroundUrl : ""
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: false
            sourceSize.width: Math.max(screen.width, 1)
            Connections {
                target: screen.Window.window
                enabled: !picture.wanted
                function onFrameSwapped() { Qt.callLater(() => picture.wanted = true) }
            }
        }
        // Darkest at the top and bottom so white text reads on any picture.
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.65) }
                GradientStop { position: 0.3; color: Qt.rgba(0, 0, 0, 0.15) }
                GradientStop { position: 0.55; color: Qt.rgba(0, 0, 0, 0.35) }
                GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.9) }
            }
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 6

        Text {
            objectName: "playerTitle"
            Layout.fillWidth: true
            text: screen.title
            color: Theme.accent
            font.pixelSize: 30
            font.bold: true
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "chapterLabel"
            Layout.fillWidth: true
            text: screen.chapterLabel
            visible: text !== ""
            color: "white"
            font.pixelSize: 18
            elide: Text.ElideRight
        }
        Rectangle {
            objectName: "attributionNotice"
            visible: screen.hasChapter && screen.source !== Source.Worship
            Layout.fillWidth: true
            implicitHeight: attribution.implicitHeight + 12
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.35)
            Text {
                id: attribution
                anchors.fill: parent
                anchors.margins: 6
                text: "Текст: World English Bible — обществено достояние\nАудио: © издателите на записа, с тяхно разрешение"
                color: Qt.rgba(1, 1, 1, 0.7)
                font.pixelSize: 10
                lineHeight: 1.2
            }
        }

        Item { Layout.fillHeight: true }

        // The frosted panel: the picture behind it, blurred, under a dark veil.
        Item {
            id: panel
            objectName: "controlPanel"
            Layout.fillWidth: true
            implicitHeight: panelContent.implicitHeight + 28

            Loader {
                id: glass
                objectName: "frostedGlass"
                anchors.fill: parent
                // By address, not by type: the effects library is resolved
                // only when the glass is wanted, after the first frame, and
                // off the event loop, so neither frame waits for it.
                active: false
                asynchronous: true
                Component.onCompleted: setSource("qrc:/Lumora/FrostedGlass.qml", { backdrop: backdrop })
                Binding {
                    target: glass.item
                    property: "area"
                    value: Qt.rect(panel.x + column.x, panel.y + column.y, panel.width, panel.height)
                    when: glass.item !== null
                }
                Connections {
                    target: screen.Window.window
                    enabled: !glass.active
                    function onFrameSwapped() { Qt.callLater(() => glass.active = true) }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 16
                color: Qt.rgba(0.02, 0.03, 0.06, 0.55)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.12)
            }

            ColumnLayout {
                id: panelContent
                anchors.fill: parent
                anchors.margins: 14
                spacing: 10

                RowLayout {
                    objectName: "listeningLine"
                    visible: screen.hasChapter
                    Layout.fillWidth: true
                    spacing: 6
                    Item { Layout.fillWidth: true }
                    MaterialIcon {
                        name: screen.isStreaming ? "cloud" : "smartphone"
                        size: 14
                        color: Theme.dimmed
                    }
                    Text {
                        objectName: "listeningText"
                        Layout.maximumWidth: panelContent.width - 30
                        text: "Слушаш: " + (screen.hasChapter ? screen.currentChapter.bookNameFormatted : "") + " - " + screen.chapterLabel
                        color: Qt.rgba(1, 1, 1, 0.8)
                        font.pixelSize: 12
                        elide: Text.ElideRight
                    }
                    Item { Layout.fillWidth: true }
                }

                ThreeRings {
                    Layout.alignment: Qt.AlignHCenter
                    clock: screen.clock
                    bgm: screen.bgm
                    source: screen.source
                    isPlaying: screen.isPlaying
                    alternateEnabled: screen.alternateEnabled
                    // Never below a usable size: while the panel has no
                    // width yet a negative size would leave the rings' layout
                    // squeezed over the labels below them.
                    ringSize: Math.max(48, Math.min(78, (panelContent.width - 80) / 3))
                    onAlternateToggle: screen.alternateToggle()
                    onBgmTogglePause: screen.bgmTogglePause()
                    onBgmToggleEnabled: screen.bgmToggleEnabled()
                }

                Text {
                    objectName: "timeLine"
                    Layout.alignment: Qt.AlignHCenter
                    text: screen.clock ? PlayerFormat.time(screen.clock.position) + "  •  " + PlayerFormat.time(screen.clock.duration)
                                       : "00:00  •  00:00"
                    color: Qt.rgba(1, 1, 1, 0.8)
                    font.pixelSize: 13
                    font.family: "monospace"
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    AbstractButton {
                        id: speedButton
                        objectName: "speedLabel"
                        Layout.fillWidth: true
                        implicitHeight: 44
                        text: PlayerFormat.speedText(screen.speed)
                        onClicked: screen.speedTap()
                        contentItem: Text {
                            text: speedButton.text
                            color: "white"
                            font.pixelSize: 15
                            font.bold: true
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: null
                    }
                    IconButton { objectName: "previousButton"; Layout.fillWidth: true; iconName: "skip_previous"; iconSize: 28; onClicked: screen.previous() }
                    IconButton { objectName: "back10Button"; Layout.fillWidth: true; iconName: "replay_10"; iconSize: 26; onClicked: screen.seekBy(-10) }
                    AbstractButton {
                        id: playButton
                        objectName: "playPauseButton"
                        Layout.preferredWidth: 60
                        Layout.preferredHeight: 60
                        onClicked: screen.playPause()
                        contentItem: MaterialIcon {
                            name: screen.isPlaying ? "pause" : "play_arrow"
                            size: 34
                            color: Theme.textOnAccent
                        }
                        background: Rectangle {
                            radius: width / 2
                            color: playButton.pressed ? Qt.darker(Theme.accent, 1.2) : Theme.accent
                        }
                    }
                    IconButton { objectName: "forward10Button"; Layout.fillWidth: true; iconName: "forward_10"; iconSize: 26; onClicked: screen.seekBy(10) }
                    IconButton { objectName: "nextButton"; Layout.fillWidth: true; iconName: "skip_next"; iconSize: 28; onClicked: screen.next() }
                    RepeatIcon {
                        objectName: "repeatButton"
                        Layout.fillWidth: true
                        loopMode: screen.loopMode
                        onClicked: screen.toggleRepeat()
                    }
                }
            }
        }

        GridLayout {
            Layout.fillWidth: true
            Layout.topMargin: 6
            columns: 3
            rowSpacing: 8
            columnSpacing: 8
            FunctionTile {
                objectName: "timerTile"
                iconName: "bedtime"
                text: PlayerFormat.timerText(screen.sleepMinutesLeft, screen.sleepChaptersLeft)
                color: PlayerFormat.isTimerActive(screen.sleepMinutesLeft, screen.sleepChaptersLeft) ? Theme.timerOn : Theme.timerOff
                onClicked: screen.sleepTimerTap()
            }
            FunctionTile { objectName: "infoTile"; iconName: "info"; text: "Инфо"; onClicked: screen.infoTap() }
            FunctionTile { objectName: "textTile"; iconName: "menu_book"; text: "Текст"; active: screen.showText; onClicked: screen.textTap() }
            FunctionTile { objectName: "historyTile"; iconName: "history"; text: "История"; onClicked: screen.historyTap() }
            FunctionTile { objectName: "randomTile"; iconName: "shuffle"; text: "Случайна"; onClicked: screen.randomTap() }
            FunctionTile { objectName: "alternateTile"; iconName: "swap_horiz"; text: "Редуване"; active: screen.alternateEnabled; onClicked: screen.alternateTap() }
        }
    }
}
