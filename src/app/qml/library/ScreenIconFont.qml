import QtQuick

// Registers the Material Icons font (from its Debian path) with the
// application, so that ScreenIcon can name its family.
FontLoader {
    source: "file:///usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
}
