import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// The Bible by book: a header with the count and the download button, then
// one group per book; an open group shows its chapters as tiles.
Item {
    id: tab
    required property LumoraAppState appState
    required property LibraryController controller
    property bool isTV: false
    readonly property int chapterCount: appState.library.bibleModel.count

    LibraryEmptyView {
        anchors.fill: parent
        visible: tab.chapterCount === 0
        kind: "Библия"
        isTV: tab.isTV
        GoldButton {
            objectName: "downloadWholeBible"
            text: "Свали цялата Библия"
            iconName: "download"
            onClicked: tab.controller.startDownload(["bible"])
        }
    }

    ColumnLayout {
        anchors.fill: parent
        visible: tab.chapterCount > 0
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 12
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            Label {
                objectName: "bibleCount"
                text: PlayerFormat.count(tab.chapterCount, "глава", "глави")
                color: Qt.rgba(1, 1, 1, 0.7)
                font.pixelSize: 13
                Layout.fillWidth: true
            }
            DownloadedMark { visible: tab.controller.allBibleDownloaded }
            GoldButton {
                objectName: "downloadAllBible"
                visible: !tab.controller.allBibleDownloaded
                text: "Свали всички"
                iconName: "download"
                outlined: true
                implicitHeight: 32
                textSize: 12
                onClicked: tab.controller.startDownload(["bible"])
            }
        }

        ListView {
            id: groups
            objectName: "bibleGroups"
            // On a television set the arrows go from control to control,
            // the page's own way; the list's key navigation would move its
            // current row instead and keep the arrows from what lies around.
            keyNavigationEnabled: !tab.isTV
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: tab.controller.bibleGroups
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
                    objectName: "bibleGroup_" + group.folderName
                    width: parent.width
                    title: group.title
                    countText: PlayerFormat.count(group.count, "файл", "файла")
                    expanded: group.expanded
                    active: group.active
                    isTV: tab.isTV
                    onToggled: tab.controller.toggleGroup(group.folderName)
                }

                Flow {
                    visible: group.expanded
                    width: parent.width
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 6
                    bottomPadding: 12
                    spacing: 8
                    Repeater {
                        model: group.expanded ? group.items : []
                        delegate: ChapterTile {
                            required property var modelData
                            objectName: "bibleTile_" + modelData.index
                            label: modelData.label
                            downloaded: modelData.downloaded
                            current: tab.appState.playback.source === Source.Bible && tab.appState.playback.currentIndex === modelData.index
                            size: tab.isTV ? 60 : 46
                            onTapped: tab.appState.playback.select(modelData.index, Source.Bible)
                        }
                    }
                }
            }
        }
    }
}
