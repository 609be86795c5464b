import QtQuick
import Qt5Compat.GraphicalEffects

// The blurred picture behind the control panel, cut to its rounded shape.
// The player loads it after its first frame: the effects library is large,
// and the panel's veil alone reads well for that moment.
Item {
    id: glass
    required property Item backdrop
    property rect area
    property real radius: 16

    ShaderEffectSource {
        id: behind
        anchors.fill: parent
        sourceItem: glass.backdrop
        sourceRect: glass.area
        visible: false
    }
    FastBlur {
        id: blur
        anchors.fill: parent
        source: behind
        radius: 16
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        source: blur
        maskSource: Rectangle { width: glass.width; height: glass.height; radius: glass.radius }
    }
}
