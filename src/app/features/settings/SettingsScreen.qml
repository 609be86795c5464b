import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Lumora

// The background picture of the player, the sleep timer and the deleting
// of downloaded songs and background music. A television set shows no
// picture, so its variant starts with the sleep timer; and since its player
// keeps the arrows for the playback, what the player's buttons and tiles do
// elsewhere (speed, loop mode, alternating, background music, the listening
// history) is reached here by a remote.
// The dialogs belong to the window: the page asks for them.
Item {
    id: screen
    objectName: "settingsScreen"
    required property LumoraAppState appState
    property bool isTV: false
    property alias controller: settings
    signal sleepTimerRequested()
    signal speedRequested()
    signal historyRequested()
    signal alternateRequested()

    readonly property real sideMargin: isTV ? 48 : 16
    readonly property real titleSize: isTV ? 22 : 18
    readonly property real rowTitleSize: isTV ? 18 : 14
    readonly property real rowSubtitleSize: isTV ? 16 : 12
    readonly property real rowIconSize: isTV ? 32 : 24


    SettingsController {
        id: settings
        objectName: "settingsController"
        appState: screen.appState
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Flat title bar; on ordinary devices the window puts its back arrow
        // at the left of it.
        Label {
            objectName: "settingsTitle"
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            leftPadding: screen.isTV ? screen.sideMargin : 56
            verticalAlignment: Text.AlignVCenter
            text: "Настройки"
            color: "white"
            font.pixelSize: screen.titleSize
            font.bold: true
        }

        Flickable {
            id: flick
            objectName: "settingsList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: content.implicitHeight + 16
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: content
                x: screen.sideMargin
                y: 8
                width: flick.width - 2 * screen.sideMargin
                spacing: 0

                ColumnLayout {
                    objectName: "backgroundSection"
                    visible: !screen.isTV
                    Layout.fillWidth: true
                    spacing: 0

                    SettingsSection { text: "Фон на плейъра"; isTV: screen.isTV }
                    Label {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 10
                        text: "Натисни за избор. Оригиналният фон е винаги наличен."
                        color: Qt.rgba(1, 1, 1, 0.5)
                        font.pixelSize: 11
                        wrapMode: Text.Wrap
                    }
                    Grid {
                        id: pictureGrid
                        readonly property real tileWidth: (content.width - spacing) / 2
                        Layout.fillWidth: true
                        columns: 2
                        spacing: 10
                        Repeater {
                            model: settings.pictures
                            delegate: PictureTile {
                                required property var modelData
                                required property int index
                                objectName: "picture_" + index
                                width: pictureGrid.tileWidth
                                height: pictureGrid.tileWidth * 9 / 16
                                source: modelData.url
                                chosen: settings.current === modelData.path
                                original: index === 0
                                onTapped: settings.pick(modelData.path)
                            }
                        }
                    }
                    GoldButton {
                        objectName: "pickFromGallery"
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        outlined: true
                        iconName: "photo_library"
                        text: "Избери от галерия"
                        onClicked: galleryDialog.open()
                    }
                    PictureTile {
                        objectName: "ownPicturePreview"
                        visible: !settings.currentIsShipped
                        Layout.fillWidth: true
                        Layout.preferredHeight: 120
                        Layout.topMargin: 12
                        source: settings.currentIsShipped ? "" : settings.currentUrl
                        chosen: true
                    }
                    Button {
                        id: restoreButton
                        objectName: "restoreOriginal"
                        visible: !settings.currentIsShipped
                        Layout.alignment: Qt.AlignHCenter
                        flat: true
                        onClicked: settings.pick(settings.pictures[0].path) // the original
                        contentItem: RowLayout {
                            spacing: 6
                            MaterialIcon { name: "restore"; size: 18; color: "#EF5350" }
                            Label { text: "Върни оригиналния фон"; color: "#EF5350"; font.pixelSize: 14 }
                        }
                        background: Rectangle {
                            radius: 8
                            color: restoreButton.down ? Qt.rgba(1, 1, 1, 0.1) : "transparent"
                        }
                    }
                }

                SettingsSection { text: "Таймер за сън"; isTV: screen.isTV; objectName: "sleepSection" }
                SettingsRow {
                    objectName: "sleepTimerRow"
                    Layout.fillWidth: true
                    iconName: "bedtime"
                    title: "Автоматично спиране"
                    subtitle: settings.sleepSubtitle
                    trailingIcon: "chevron_right"
                    trailingColor: Qt.rgba(1, 1, 1, 0.5)
                    titleSize: screen.rowTitleSize
                    subtitleSize: screen.rowSubtitleSize
                    iconSize: screen.rowIconSize
                    onClicked: screen.sleepTimerRequested()
                }

                ColumnLayout {
                    objectName: "playbackSection"
                    visible: screen.isTV
                    Layout.fillWidth: true
                    spacing: 0

                    SettingsSection { text: "Плейване"; isTV: screen.isTV }
                    SettingsRow {
                        objectName: "speedRow"
                        Layout.fillWidth: true
                        iconName: "speed"
                        title: "Скорост"
                        subtitle: (screen.appState.playback.source === Source.Bible ? "Библия " : "Хваление ")
                                  + PlayerFormat.speedText(screen.appState.playback.speed)
                        trailingIcon: "chevron_right"
                        trailingColor: Qt.rgba(1, 1, 1, 0.5)
                        titleSize: screen.rowTitleSize
                        subtitleSize: screen.rowSubtitleSize
                        iconSize: screen.rowIconSize
                        onClicked: screen.speedRequested()
                    }
                    SettingsRow {
                        objectName: "repeatRow"
                        Layout.fillWidth: true
                        iconName: "repeat"
                        title: "Повторение"
                        subtitle: PlayerFormat.loopModeText(screen.appState.playback.loopMode)
                        trailingIcon: "sync"
                        trailingColor: Qt.rgba(1, 1, 1, 0.5)
                        titleSize: screen.rowTitleSize
                        subtitleSize: screen.rowSubtitleSize
                        iconSize: screen.rowIconSize
                        onClicked: screen.appState.playback.toggleRepeat()
                    }
                    SettingsRow {
                        objectName: "alternateRow"
                        Layout.fillWidth: true
                        iconName: "swap_horiz"
                        title: "Редуване"
                        subtitle: screen.appState.playback.altEnabled
                                  ? PlayerFormat.alternateText(screen.appState.playback.altBibleTarget, screen.appState.playback.altWorshipTarget)
                                  : "Изключено"
                        trailingIcon: "chevron_right"
                        trailingColor: Qt.rgba(1, 1, 1, 0.5)
                        titleSize: screen.rowTitleSize
                        subtitleSize: screen.rowSubtitleSize
                        iconSize: screen.rowIconSize
                        onClicked: screen.alternateRequested()
                    }
                    SettingsRow {
                        objectName: "bgmRow"
                        Layout.fillWidth: true
                        iconName: screen.appState.bgm.enabled ? "link" : "link_off"
                        title: "Фонова музика"
                        subtitle: screen.appState.bgm.enabled ? "Включена" : "Изключена"
                        trailingIcon: screen.appState.bgm.enabled ? "toggle_on" : "toggle_off"
                        trailingColor: screen.appState.bgm.enabled ? Theme.bgm : Qt.rgba(1, 1, 1, 0.5)
                        titleSize: screen.rowTitleSize
                        subtitleSize: screen.rowSubtitleSize
                        iconSize: screen.rowIconSize
                        onClicked: screen.appState.backgroundMusic.toggleEnabled()
                    }
                    SettingsRow {
                        objectName: "historyRow"
                        Layout.fillWidth: true
                        iconName: "history"
                        title: "История"
                        subtitle: "Календар на слушанията"
                        trailingIcon: "chevron_right"
                        trailingColor: Qt.rgba(1, 1, 1, 0.5)
                        titleSize: screen.rowTitleSize
                        subtitleSize: screen.rowSubtitleSize
                        iconSize: screen.rowIconSize
                        onClicked: screen.historyRequested()
                    }
                }

                SettingsSection { text: "Свалени файлове"; isTV: screen.isTV }
                SettingsRow {
                    objectName: "deleteWorshipRow"
                    Layout.fillWidth: true
                    iconName: "music_note"
                    title: "Изтрий Хвалението"
                    subtitle: "Освободи място от свалени файлове"
                    trailingIcon: "delete"
                    trailingColor: "#EF5350"
                    titleSize: screen.rowTitleSize
                    subtitleSize: screen.rowSubtitleSize
                    iconSize: screen.rowIconSize
                    onClicked: confirm.ask("Хваление", "worship_audio")
                }
                SettingsRow {
                    objectName: "deleteBgmRow"
                    Layout.fillWidth: true
                    iconName: "playlist_play"
                    title: "Изтрий фоновата музика"
                    subtitle: "Освободи място от свалени файлове"
                    trailingIcon: "delete"
                    trailingColor: "#EF5350"
                    titleSize: screen.rowTitleSize
                    subtitleSize: screen.rowSubtitleSize
                    iconSize: screen.rowIconSize
                    onClicked: confirm.ask("Фонова музика", "bgm_audio")
                }
            }
        }
    }

    FileDialog {
        id: galleryDialog
        objectName: "galleryDialog"
        title: "Избери снимка"
        fileMode: FileDialog.OpenFile
        currentFolder: DesktopFolders.pictures
        nameFilters: ["Снимки (*.jpg *.jpeg *.png *.webp *.bmp)"]
        onAccepted: settings.pickFile(selectedFile)
    }

    DeleteConfirmDialog {
        id: confirm
        objectName: "settingsDeleteDialog"
        property string label
        property string folder
        function ask(label, folder) {
            confirm.label = label
            confirm.folder = folder
            message = "Сигурен ли си, че искаш да изтриеш всички " + label + " файлове?"
            open()
        }
        onConfirmed: settings.deleteFolder(folder, label)
    }
}
