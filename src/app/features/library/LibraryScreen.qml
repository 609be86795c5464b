import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lumora

// Everything that can be played, in three tabs: the Bible by book, the
// background music and the worship songs by folder. Downloads of whole
// kinds start here, with their progress strip above the tabs.
Item {
    id: screen
    objectName: "libraryScreen"
    required property LumoraAppState appState
    property bool isTV: false
    property alias controller: library
    property alias currentTab: tabs.currentIndex


    LibraryController {
        id: library
        objectName: "libraryController"
        appState: screen.appState
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: tabs
            objectName: "libraryTabs"
            Layout.fillWidth: true
            background: Rectangle { color: Theme.pageBackground }
            Repeater {
                model: [
                    { name: "Библия", key: "bible", tint: Theme.accent },
                    { name: "Муз. фон", key: "bgm", tint: Theme.bgm },
                    { name: "Хваление", key: "worship", tint: Theme.worship }
                ]
                delegate: TabButton {
                    id: tabButton
                    required property var modelData
                    required property int index
                    objectName: "libraryTab_" + modelData.key
                    text: modelData.name
                    implicitHeight: screen.isTV ? 56 : 46
                    contentItem: Label {
                        text: tabButton.text
                        color: tabButton.checked ? tabButton.modelData.tint : Qt.rgba(1, 1, 1, 0.6)
                        font.pixelSize: screen.isTV ? 18 : 14
                        font.bold: tabButton.checked
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        color: "transparent"
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 2
                            color: tabButton.checked ? tabButton.modelData.tint : Qt.rgba(1, 1, 1, 0.08)
                        }
                    }
                }
            }
        }

        DownloadStrip {
            Layout.fillWidth: true
            visible: library.downloading
            controller: library
        }

        Label {
            objectName: "downloadError"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 6
            visible: library.dlError !== ""
            text: "Грешка: " + library.dlError
            color: Theme.error
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            BibleTab {
                appState: screen.appState
                controller: library
                isTV: screen.isTV
            }
            BgmTab {
                appState: screen.appState
                controller: library
                isTV: screen.isTV
            }
            WorshipTab {
                appState: screen.appState
                controller: library
                isTV: screen.isTV
            }
        }
    }
}
