import QtQuick
import QtQuick.Controls.Basic
import Lumora

// The gold progress indicator of the text screen. Screens load it by
// address when it is first wanted, so their first frame does not wait for
// the control's type.
BusyIndicator {
    palette.dark: Theme.accent
}
