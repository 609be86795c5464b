import QtQuick
import QtQuick.Layouts
import Lumora

// Worship, Bible and background music side by side with their two links.
// Each ring follows its own progress feed; nothing else repaints with them.
RowLayout {
    id: rings
    required property PlayerClock clock
    required property BgmPlayer bgm
    property int source: Source.Bible
    property bool isPlaying: false
    property bool alternateEnabled: false
    property real ringSize: 78
    signal alternateToggle()
    signal bgmTogglePause()
    signal bgmToggleEnabled()

    readonly property bool bgmEnabled: bgm ? bgm.enabled : false
    readonly property real mainProgress: clock ? PlayerFormat.progressOf(clock.position, clock.duration) : 0
    spacing: 6

    PlayerRing {
        objectName: "worshipRing"
        label: "Хваление"
        ringColor: Theme.worship
        icon: "music_note"
        active: rings.source === Source.Worship && rings.isPlaying
        progress: rings.source === Source.Worship ? rings.mainProgress : 0
        size: rings.ringSize
    }
    ConnectButton {
        objectName: "alternateLink"
        Layout.alignment: Qt.AlignTop
        Layout.preferredWidth: 34
        Layout.preferredHeight: 34
        Layout.topMargin: rings.ringSize / 2 - 17
        iconName: "swap_horiz"
        color: Theme.worship
        active: rings.alternateEnabled
        onClicked: rings.alternateToggle()
    }
    PlayerRing {
        objectName: "bibleRing"
        label: "Библия"
        ringColor: Theme.accent
        icon: "menu_book"
        active: rings.source === Source.Bible && rings.isPlaying
        progress: rings.source === Source.Bible ? rings.mainProgress : 0
        size: rings.ringSize
    }
    ConnectButton {
        objectName: "bgmLink"
        Layout.alignment: Qt.AlignTop
        Layout.preferredWidth: 34
        Layout.preferredHeight: 34
        Layout.topMargin: rings.ringSize / 2 - 17
        iconName: rings.bgmEnabled ? "link" : "link_off"
        color: Theme.bgm
        active: rings.bgmEnabled
        onClicked: rings.bgmToggleEnabled()
    }
    PlayerRing {
        id: bgmRing
        objectName: "bgmRing"
        readonly property bool sounding: rings.bgm !== null && rings.bgm.playing && rings.bgmEnabled
        label: "Муз. фон"
        ringColor: Theme.bgm
        icon: sounding ? "equalizer" : "music_note"
        active: sounding
        ringEnabled: rings.bgmEnabled
        progress: rings.bgm ? PlayerFormat.progressOf(rings.bgm.engine.position, rings.bgm.engine.duration) : 0
        size: rings.ringSize
        tapEnabled: true
        onTapped: rings.bgmTogglePause()
    }
}
