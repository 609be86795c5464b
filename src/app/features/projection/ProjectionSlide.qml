import QtQuick
import Lumora

// A heading and a text, centred, the text laid out at the full width and
// shrunk as a whole when it would not fit (never enlarged). A new slide
// cross-fades in over the old one.
Item {
    id: slide
    property string heading
    property string body
    property real headingSize: 24
    property real bodySize: 48
    property real lineHeight: 1.3
    property int fadeMs: 350
    // The layer in front and its body's scale, for tests.
    readonly property Layer front: a.shown ? a : b
    readonly property real bodyScale: front.bodyScale

    // Each change of content goes to the layer behind, which then fades in.
    property string contentKey: heading + "\u0001" + body
    property bool ready: false
    Component.onCompleted: {
        a.heading = heading
        a.body = body
        a.shown = true
        ready = true
    }
    onContentKeyChanged: {
        if (!ready)
            return
        const back = a.shown ? b : a
        const fore = a.shown ? a : b
        back.heading = heading
        back.body = body
        back.shown = true
        fore.shown = false
    }

    component Layer: Item {
        id: layer
        property string heading
        property string body
        property bool shown: false
        readonly property real bodyScale: bodyText.scale
        anchors.fill: parent
        opacity: shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: slide.fadeMs } }

        Column {
            id: column
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            spacing: layer.heading !== "" && layer.body !== "" ? slide.headingSize * 0.8 : 0

            Text {
                objectName: "slideHeading"
                width: parent.width
                visible: layer.heading !== ""
                text: layer.heading
                color: Theme.accent
                font.bold: true
                font.pixelSize: Math.max(1, slide.headingSize)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            // The body keeps its place at its shrunk height.
            Item {
                width: parent.width
                height: bodyText.implicitHeight * bodyText.scale
                visible: layer.body !== ""
                Text {
                    id: bodyText
                    objectName: "slideBody"
                    width: parent.width
                    text: layer.body
                    color: "white"
                    font.pixelSize: Math.max(1, slide.bodySize)
                    lineHeight: slide.lineHeight
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    transformOrigin: Item.Top
                    readonly property real room: slide.height - (layer.heading !== "" ? slide.headingSize * 2.2 : 0)
                    scale: implicitHeight > room && implicitHeight > 0 ? Math.max(0.05, room / implicitHeight) : 1
                }
            }
        }
    }

    Layer { id: a; objectName: "slideLayerA" }
    Layer { id: b; objectName: "slideLayerB" }
}
