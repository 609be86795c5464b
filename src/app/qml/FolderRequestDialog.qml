import QtQuick
import QtQuick.Dialogs
import Lumora

// The system's folder dialog answering the state's request for a folder of
// the user's own songs or background music. Loaded by address on the first
// request, so the dialogs library stays out of the start.
FolderDialog {
    id: dialog
    required property LumoraAppState appState
    property string kind
    title: kind === "bgm" ? "Папка с музикален фон" : "Папка с песни за хваление"
    onAccepted: appState.answerFolderRequest(selectedFolder)
    onRejected: appState.answerFolderRequest("")
}
