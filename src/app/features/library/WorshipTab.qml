import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The worship songs by folder. Swiping a song to the start asks before the
// song leaves the list (its file stays on disk).
Item {
    id: tab
    required property LumoraAppState appState
    required property LibraryController controller
    property bool isTV: false
    readonly property int songCount: appState.library.worshipModel.count

    LibraryEmptyView {
        anchors.fill: parent
        visible: tab.songCount === 0
        kind: "Хваление"
        isTV: tab.isTV
        GoldButton {
            objectName: "downloadWholeWorship"
            text: "Свали всички хваления"
            iconName: "download"
            Layout.alignment: Qt.AlignHCenter
            onClicked: tab.controller.startDownload(["worship"])
        }
        LocalFolderButton {
            Layout.alignment: Qt.AlignHCenter
            kind: "worshipEmpty"
            folder: tab.appState.library.localWorshipFolder
            controller: tab.controller
            onPickRequested: tab.appState.library.pickLocalWorshipFolder()
            onClearRequested: tab.appState.library.clearLocalWorshipFolder()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        visible: tab.songCount > 0
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 12
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            spacing: 8
            Label {
                objectName: "worshipCount"
                text: PlayerFormat.count(tab.songCount, "песен", "песни")
                color: Qt.rgba(1, 1, 1, 0.7)
                font.pixelSize: 13
            }
            LocalFolderButton {
                kind: "worship"
                folder: tab.appState.library.localWorshipFolder
                controller: tab.controller
                Layout.fillWidth: true
                onPickRequested: tab.appState.library.pickLocalWorshipFolder()
                onClearRequested: tab.appState.library.clearLocalWorshipFolder()
            }
            DownloadedMark { visible: tab.controller.allWorshipDownloaded }
            GoldButton {
                objectName: "downloadAllWorship"
                visible: !tab.controller.allWorshipDownloaded
                text: "Свали всички"
                iconName: "download"
                outlined: true
                implicitHeight: 32
                textSize: 12
                onClicked: tab.controller.startDownload(["worship"])
            }
        }

        ListView {
            objectName: "worshipGroups"
            // On a television set the arrows go from control to control,
            // the page's own way; the list's key navigation would move its
            // current row instead and keep the arrows from what lies around.
            keyNavigationEnabled: !tab.isTV
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: tab.controller.worshipGroups
            cacheBuffer: 400
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            delegate: Column {
                id: group
                required property string folderName
                required property string title
                required property int count
                required property bool expanded
                required property bool active
                required property var items
                width: ListView.view.width

                GroupHeader {
                    objectName: "worshipGroup_" + group.folderName
                    width: parent.width
                    title: group.title
                    countText: PlayerFormat.count(group.count, "песен", "песни")
                    expanded: group.expanded
                    active: group.active
                    isTV: tab.isTV
                    onToggled: tab.controller.toggleGroup(group.folderName)
                }

                Repeater {
                    model: group.expanded ? group.items : []
                    delegate: SongRow {
                        id: songRow
                        required property var modelData
                        objectName: "worshipSong_" + modelData.index
                        width: group.width
                        title: modelData.label
                        downloaded: modelData.downloaded
                        current: tab.appState.playback.source === Source.Worship && tab.appState.playback.currentIndex === modelData.index
                        isTV: tab.isTV
                        onClicked: tab.appState.playback.select(modelData.index, Source.Worship)
                        onSwiped: confirm.ask(songRow, modelData.id, modelData.displayName)
                    }
                }
            }
        }
    }

    DeleteConfirmDialog {
        id: confirm
        objectName: "worshipDeleteDialog"
        property var row: null
        property string songId
        property string songName
        function ask(row, id, name) {
            confirm.row = row
            songId = id
            songName = name
            message = "Да изтриете \"" + name + "\"?"
            open()
        }
        onDeclined: {
            if (row)
                row.reset()
            row = null
        }
        onConfirmed: {
            row = null
            tab.controller.hideWorshipSong(songId, songName)
        }
    }
}
