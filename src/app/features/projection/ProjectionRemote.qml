import QtQuick

// What the projection's parts need of their screen: the player's live values
// and the ways out. The parts hold this instead of the screen itself, which
// would make each file need the other.
QtObject {
    property real position: 0
    property real duration: 0
    property bool playing: false

    signal playPause()
    signal previous()
    signal next()
    signal seek(real positionMs)
    signal close()
    signal openLyricsEditor()
}
