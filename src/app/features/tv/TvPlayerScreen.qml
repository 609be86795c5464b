import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The player read from across a room: the verse being spoken at the largest
// size that fits (or the book and chapter, or the song), the time with the
// waveform and a seek bar, and a row of big round buttons. The remote drives
// it by keys while the focus is in it; no key is used up, so the layout
// sees each one too (Arrow Left also leads to the sidebar).
FocusScope {
    id: screen
    objectName: "tvPlayerScreen"

    // The time of the item named, which is the engine's once it is open.
    required property PlayerClock clock
    property bibleChapter currentChapter
    property int source: Source.Bible
    property bool isPlaying: false
    property int loopMode: LoopMode.None
    property real speed: 1.0
    property bool alternateEnabled: false
    property bool bgmEnabled: false

    signal playPause()
    signal next()
    signal previous()
    signal seekBy(int seconds)
    signal seekTo(real ms)
    signal speedTap()
    signal toggleRepeat()
    signal alternateToggle()
    signal bgmToggleEnabled()

    readonly property alias controller: controller
    readonly property bool showsVerse: controller.hasVerse
    readonly property real progress: clock ? PlayerFormat.progressOf(clock.position, clock.duration) : 0

    TvPlayerController {
        id: controller
        objectName: "tvPlayerController"
        clock: screen.clock
        currentChapter: screen.currentChapter
        source: screen.source
    }

    // The focus comes with the page, through the layout's scopes: never
    // taken from a page or a dialog over the layout (the projection, when
    // it fills a big screen, is over it).
    focus: true

    Keys.onPressed: event => {
        event.accepted = false
        if (event.isAutoRepeat)
            return
        switch (event.key) {
        case Qt.Key_Select:
        case Qt.Key_MediaPlay:
        case Qt.Key_MediaPause:
        case Qt.Key_MediaTogglePlayPause:
            screen.playPause()
            break
        case Qt.Key_Right:
        case Qt.Key_MediaNext:
        case Qt.Key_AudioForward:
            screen.next()
            break
        case Qt.Key_Left:
        case Qt.Key_MediaPrevious:
        case Qt.Key_AudioRewind:
            screen.previous()
            break
        case Qt.Key_Up:
            screen.seekBy(30)
            break
        case Qt.Key_Down:
            screen.seekBy(-30)
            break
        }
    }

    StarfieldPainter {
        anchors.fill: parent
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 64
        anchors.rightMargin: 64
        anchors.topMargin: screen.showsVerse ? 16 : 32
        anchors.bottomMargin: screen.showsVerse ? 16 : 32
        spacing: 0

        Item { visible: !screen.showsVerse; Layout.fillHeight: true }

        Text {
            objectName: "tvReference"
            visible: screen.showsVerse
            Layout.fillWidth: true
            text: controller.reference
            horizontalAlignment: Text.AlignHCenter
            color: Theme.accent
            font.pixelSize: 36
            font.bold: true
            elide: Text.ElideRight
        }
        AutoFitVerseText {
            objectName: "tvVerse"
            visible: screen.showsVerse
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            text: controller.verseText
        }

        Text {
            objectName: "tvTitle"
            visible: !screen.showsVerse
            Layout.fillWidth: true
            text: controller.title
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.pixelSize: 44
            font.bold: true
            elide: Text.ElideRight
        }
        Text {
            objectName: "tvSubtitle"
            visible: !screen.showsVerse && controller.hasChapter
            Layout.fillWidth: true
            text: controller.subtitle
            horizontalAlignment: Text.AlignHCenter
            color: Theme.accent
            font.pixelSize: 26
            elide: Text.ElideRight
        }
        Item { visible: !screen.showsVerse; implicitHeight: 40 }

        RowLayout {
            objectName: "tvProgressRow"
            Layout.fillWidth: true
            spacing: 16
            Text {
                objectName: "tvPosition"
                text: PlayerFormat.time(screen.clock ? screen.clock.position : 0)
                color: Theme.dimmed
                font.pixelSize: 18
            }
            Item {
                Layout.fillWidth: true
                implicitHeight: 36
                AnimatedAudioWaveform {
                    anchors.fill: parent
                    progress: screen.progress
                    isPlaying: screen.isPlaying
                }
                Slider {
                    id: seekBar
                    objectName: "tvSeekBar"
                    anchors.fill: parent
                    focusPolicy: Qt.NoFocus
                    from: 0
                    to: 1
                    value: screen.progress
                    onMoved: if (screen.clock && screen.clock.duration >= 1)
                        screen.seekTo(Math.round(value * screen.clock.duration))
                    background: Item {
                        Rectangle {
                            y: (seekBar.height - height) / 2
                            width: seekBar.visualPosition * seekBar.width
                            height: 2
                            color: Theme.accent
                        }
                    }
                    handle: Rectangle {
                        x: seekBar.visualPosition * (seekBar.width - width)
                        y: (seekBar.height - height) / 2
                        width: 16
                        height: 16
                        radius: 8
                        color: Theme.accent
                    }
                }
            }
            Text {
                objectName: "tvDuration"
                text: PlayerFormat.time(screen.clock ? screen.clock.duration : 0)
                color: Theme.dimmed
                font.pixelSize: 18
            }
        }

        Item { implicitHeight: screen.showsVerse ? 16 : 32 }

        Row {
            objectName: "tvButtonRow"
            Layout.alignment: Qt.AlignHCenter
            spacing: 12

            AbstractButton {
                id: speedChip
                objectName: "tvSpeedChip"
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.NoFocus
                text: PlayerFormat.speedText(screen.speed)
                onClicked: screen.speedTap()
                implicitWidth: implicitContentWidth + 28
                implicitHeight: 40
                contentItem: Text {
                    text: speedChip.text
                    color: "white"
                    font.pixelSize: 15
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 12
                    color: Qt.rgba(1, 1, 1, speedChip.pressed ? 0.16 : 0.08)
                }
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                TvRoundButton { objectName: "tvPrevious"; iconName: "skip_previous"; onClicked: screen.previous() }
                TvRoundButton { objectName: "tvBack30"; iconName: "replay_30"; onClicked: screen.seekBy(-30) }
            }
            AbstractButton {
                id: playButton
                objectName: "tvPlayPause"
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.NoFocus
                implicitWidth: 72
                implicitHeight: 72
                onClicked: screen.playPause()
                contentItem: MaterialIcon {
                    name: screen.isPlaying ? "pause" : "play_arrow"
                    size: 36
                    color: Theme.textOnAccent
                }
                background: Item {
                    // The glow: rings of fading gold around the button.
                    Repeater {
                        model: 4
                        Rectangle {
                            required property int index
                            anchors.centerIn: parent
                            width: playButton.width + 8 * (index + 1)
                            height: width
                            radius: width / 2
                            color: Qt.rgba(0.773, 0.627, 0.349, 0.12 - 0.025 * index)
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: playButton.pressed ? Qt.darker(Theme.accent, 1.2) : Theme.accent
                    }
                }
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                TvRoundButton { objectName: "tvForward30"; iconName: "forward_30"; onClicked: screen.seekBy(30) }
                TvRoundButton { objectName: "tvNext"; iconName: "skip_next"; onClicked: screen.next() }
            }
            RepeatIcon {
                id: repeat
                objectName: "tvRepeat"
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.NoFocus
                loopMode: screen.loopMode
                onClicked: screen.toggleRepeat()
                tooltipEnabled: false
                contentItem: MaterialIcon {
                    name: repeat.look.icon
                    size: 22
                    color: repeat.look.color
                }
                background: Rectangle {
                    radius: width / 2
                    color: screen.loopMode === LoopMode.None ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0.773, 0.627, 0.349, 0.2)
                }
            }
            TvToggleButton {
                objectName: "tvAlternate"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "swap_horiz"
                tone: Theme.worship
                on: screen.alternateEnabled
                onClicked: screen.alternateToggle()
            }
            TvToggleButton {
                objectName: "tvBgm"
                anchors.verticalCenter: parent.verticalCenter
                iconName: screen.bgmEnabled ? "link" : "link_off"
                tone: Theme.bgm
                on: screen.bgmEnabled
                onClicked: screen.bgmToggleEnabled()
            }
        }

        Text {
            objectName: "tvAttribution"
            visible: controller.hasChapter && controller.isBible
            Layout.fillWidth: true
            Layout.topMargin: 12
            text: "Текст: World English Bible — обществено достояние\nАудио: © издателите на записа, с тяхно разрешение"
            horizontalAlignment: Text.AlignHCenter
            color: Theme.dimmed
            font.pixelSize: 10
        }

        Item { visible: !screen.showsVerse; Layout.fillHeight: true }
    }
}
