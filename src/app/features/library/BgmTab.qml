import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The background music: the switch, the volume, then the local tracks (when
// a local folder is in use) or the tracks from pCloud.
Item {
    id: tab
    required property LumoraAppState appState
    required property LibraryController controller
    property bool isTV: false
    readonly property BgmPlayer bgm: appState.bgm
    readonly property bool localView: controller.bgmLocalView

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 4
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 8
            MaterialIcon { name: "music_note"; size: 20; color: Theme.bgm }
            Label {
                text: "Музикален фон"
                color: "white"
                font.pixelSize: tab.isTV ? 18 : 15
                Layout.fillWidth: true
            }
            Switch {
                id: enabledSwitch
                objectName: "bgmSwitch"
                checked: tab.bgm.enabled
                onToggled: tab.controller.setBgmEnabled(checked)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            MaterialIcon { name: "volume_down"; size: 20; color: Qt.rgba(1, 1, 1, 0.6) }
            Slider {
                id: volumeSlider
                objectName: "bgmVolume"
                Layout.fillWidth: true
                from: 0.01
                to: 1
                value: tab.bgm.volume
                onMoved: tab.controller.setBgmVolume(value)
            }
            Label {
                objectName: "bgmVolumeText"
                // Truncated percent; the small bias keeps 0.29 from reading 28.
                text: Math.floor(volumeSlider.value * 100 + 1e-6) + "%"
                color: "white"
                font.pixelSize: 13
                Layout.preferredWidth: 40
                horizontalAlignment: Text.AlignRight
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 12
            Layout.bottomMargin: 4
            spacing: 6
            Label {
                objectName: "bgmTitle"
                text: tab.controller.bgmTitle
                color: Theme.bgm
                font.pixelSize: 13
                font.bold: true
                // Whole at the window's first width; in a narrower one it
                // gives way before the buttons go past the edge. The layout
                // gives whole pixels: rounded down, the text's fraction of a
                // pixel would elide its last characters (the count).
                Layout.fillWidth: true
                Layout.preferredWidth: Math.ceil(implicitWidth)
                Layout.maximumWidth: Math.ceil(implicitWidth)
                Layout.minimumWidth: Math.min(implicitWidth, 60)
                elide: Text.ElideRight
            }
            LocalFolderButton {
                kind: "bgm"
                folder: tab.appState.backgroundMusic.localFolder
                controller: tab.controller
                Layout.fillWidth: true
                onPickRequested: tab.appState.backgroundMusic.pickLocalFolder()
                onClearRequested: tab.appState.backgroundMusic.clearLocalFolder()
            }
            Label {
                objectName: "bgmDownloadCount"
                visible: !tab.localView && tab.controller.downloading
                text: tab.controller.dlCurrent + "/" + tab.controller.dlTotal
                color: Theme.accent
                font.pixelSize: 12
            }
            DownloadedMark {
                visible: !tab.localView && !tab.controller.downloading && tab.controller.allBgmDownloaded
            }
            GoldButton {
                objectName: "downloadBgm"
                visible: !tab.localView && !tab.controller.downloading && !tab.controller.allBgmDownloaded
                text: "Свали"
                iconName: "download"
                outlined: true
                implicitHeight: 32
                textSize: 12
                onClicked: tab.controller.startDownload(["bgm"])
            }
        }

        // The tracks and the loading view share the room below the header,
        // each filling it: the room is laid out whichever of them shows.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                objectName: "bgmRows"
                // On a television set the arrows go from control to control,
                // the page's own way; the list's key navigation would move its
                // current row instead and keep the arrows from what lies around.
                keyNavigationEnabled: !tab.isTV
                anchors.fill: parent
                visible: tab.controller.bgmHasTracks
                clip: true
                model: tab.controller.bgmRows
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: BgmRow {
                    required property var modelData
                    required property int index
                    objectName: "bgmRow_" + index
                    width: ListView.view.width
                    title: modelData.title
                    local: tab.localView
                    downloaded: modelData.downloaded
                    current: index === tab.bgm.currentIndex
                    bgmEnabled: tab.bgm.enabled
                    isTV: tab.isTV
                    onClicked: if (!tab.localView) tab.controller.playBgmTrack(index)
                    onSwiped: tab.controller.hideLocalBgm(modelData.path)
                }
            }

            // pCloud has not answered with tracks (yet).
            ColumnLayout {
                objectName: "bgmLoadingView"
                anchors.fill: parent
                visible: !tab.controller.bgmHasTracks
                spacing: 14
                Item { Layout.fillHeight: true }
                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    running: parent.visible
                    palette.dark: Theme.bgm
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Зарежда от pCloud..."
                    color: Qt.rgba(1, 1, 1, 0.6)
                    font.pixelSize: 14
                }
                Button {
                    id: retry
                    objectName: "bgmRetry"
                    Layout.alignment: Qt.AlignHCenter
                    enabled: !tab.controller.bgmLoading
                    onClicked: tab.controller.reloadBgm()
                    leftPadding: 16
                    rightPadding: 18
                    contentItem: RowLayout {
                        spacing: 8
                        BusyIndicator {
                            visible: tab.controller.bgmLoading
                            running: visible
                            Layout.preferredWidth: 18
                            Layout.preferredHeight: 18
                        }
                        MaterialIcon {
                            visible: !tab.controller.bgmLoading
                            name: "refresh"
                            size: 18
                            color: Theme.bgm
                        }
                        Label {
                            objectName: "bgmRetryText"
                            text: tab.controller.bgmLoading ? "Зарежда..." : "Пробвай пак"
                            color: "white"
                            font.pixelSize: 14
                        }
                    }
                    background: Rectangle {
                        radius: 20
                        color: retry.down ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(1, 1, 1, 0.06)
                        border.color: Qt.rgba(0.15, 0.65, 0.6, 0.6)
                    }
                }
                Item { Layout.fillHeight: true; Layout.preferredHeight: 2 }
            }
        }
    }
}
