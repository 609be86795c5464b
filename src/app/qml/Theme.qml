pragma Singleton
import QtQuick

// The colours and sizes that recur across the screens.
QtObject {
    readonly property color accent: "#C5A059"
    readonly property color textOnAccent: "#000000"
    readonly property color pageBackground: "#020617"
    readonly property color surface: "#0D1117"
    readonly property color textOnSurface: "#FFFFFF"
    readonly property color error: "#CF6679"
    readonly property color chip: "#1A1F2E"
    readonly property color tooltip: "#2A2F3E"
    readonly property color worship: "#9C27B0"
    readonly property color bgm: "#26A69A"
    readonly property int themeAnimationMs: 200
}
