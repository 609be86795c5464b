#include "desktop_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace lumora {

QUrl DesktopFolders::pictures()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // A picker opened in a folder that is not there shows nothing at all.
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return QUrl::fromLocalFile(pictures);
    return QUrl::fromLocalFile(QDir::homePath());
}

} // namespace lumora
