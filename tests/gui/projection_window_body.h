#pragma once

#include <QString>

namespace lumora::test {

// A window that holds the projection screen and stands in for the main
// player: the test sets what plays, the screen's requests are counted.
inline const QString kProjectionWindowBody = QStringLiteral(R"(
  property QtObject projection: null
  property string itemId
  property string itemTitle
  property var chapter
  property bool worship: false
  property real position: 0
  property real duration: 0
  property bool playing: false
  property int plays: 0
  property int previous: 0
  property int next: 0
  property real lastSeek: -1
  property int closes: 0
  ProjectionScreen {
    objectName: "screen"
    anchors.fill: parent
    currentItemId: win.itemId
    currentItemTitle: win.itemTitle
    currentChapter: win.chapter
    worship: win.worship
    position: win.position
    duration: win.duration
    playing: win.playing
    projection: win.projection
    onPlayPause: win.plays++
    onPrevious: win.previous++
    onNext: win.next++
    onSeek: ms => win.lastSeek = ms
    onClosed: win.closes++
  }
)");

} // namespace lumora::test
