/*
 * Hands out one runner owned by the application object; the QPointer empties when that parent
 * deletes it, so a later application gets a fresh runner.
 */
#include "app_downloads.h"

#include "download/download_service.h"

#include <QCoreApplication>
#include <QPointer>

namespace lumora::AppDownloads {

DownloadService &service()
{
    static QPointer<DownloadService> instance;
    if (!instance)
        instance = new DownloadService(QCoreApplication::instance());
    return *instance;
}

} // namespace lumora::AppDownloads
