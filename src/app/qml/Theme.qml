pragma Singleton
import QtQuick

// The colours and sizes that recur across the screens.
QtObject {
    id: theme
    readonly property color accent: "#C5A059"
    readonly property color textOnAccent: "#000000"
    readonly property color pageBackground: "#020617"
    readonly property color surface: "#0D1117"
    readonly property color error: "#CF6679"
    readonly property color chip: "#1A1F2E"
    readonly property color tooltip: "#2A2F3E"
    readonly property color worship: "#9C27B0"
    readonly property color bgm: "#26A69A"
    readonly property int themeAnimationMs: 200
    // The mark of the control the keys are on (FocusFrame, and buttons
    // that draw it as their own border).
    readonly property color focusRing: Qt.rgba(1, 1, 1, 0.92)
    readonly property int focusRingWidth: 3
    readonly property color focusFill: Qt.rgba(1, 1, 1, 0.08)

    // Icons are drawn by ligature name from the Material Icons font. Where
    // the system lists the family it is used by name: loading the same file
    // again as an application font re-registers the family, which throws
    // away every text layout made so far and doubles the start's font work.
    // The loader is for a system that has the file but does not list it.
    readonly property bool iconFontListed: Qt.fontFamilies().indexOf("Material Icons") >= 0
    readonly property FontLoader iconLoader: FontLoader {
        source: theme.iconFontListed ? "" : "file:///usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
    }
    readonly property string iconFamily: iconLoader.status === FontLoader.Ready ? iconLoader.name : "Material Icons"
    readonly property color dialog: "#1A1F2E"
    readonly property color dimmed: Qt.rgba(1, 1, 1, 0.54)
    readonly property color timerOn: "#EF5350"
    readonly property color timerOff: "#66BB6A"
    // Notices: a done request on green-black, a failure on red-black.
    readonly property color noticeSuccess: "#1A2F2A"
    readonly property color noticeError: "#3A1A1F"
}
