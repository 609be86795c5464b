#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// The user's own folders, for the pickers to open in.
class DesktopFolders : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QUrl pictures READ pictures CONSTANT)

public:
    using QObject::QObject;

    // The Pictures folder of the user's desktop (XDG user-dirs) when it
    // exists, else the home folder.
    static QUrl pictures();
};

} // namespace lumora
