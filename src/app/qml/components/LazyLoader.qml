import QtQuick

// Something made the first time it is wanted and kept from then on. It is
// named by address, so even its types are read then, not at start.
Loader {
    property url address
    property var initialProperties: ({})
    active: false
    function make() {
        if (!active)
            setSource(address, initialProperties)
        active = true
        return item
    }
}
