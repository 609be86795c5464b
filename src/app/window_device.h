#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// The device type for the window: the host's answer when it gave one, else
// the size rule on the window's shorter side.
class WindowDevice : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE bool isTV(double width, double height) const;
    // How much larger a dialog is drawn in a window of this size: on a
    // television it is read from across the room.
    Q_INVOKABLE double dialogScale(double width, double height) const;
};

} // namespace lumora
