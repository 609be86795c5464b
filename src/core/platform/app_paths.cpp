#include "platform/app_paths.h"

#include "lumora_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace lumora::AppPaths {

namespace {
QString fromEnv(const char *name) { return qEnvironmentVariable(name); }

// Folder containment by whole path components: /opt/build-2 is not in /opt/build.
bool isInside(const QString &path, const QString &folder)
{
    const QString p = QDir::cleanPath(path);
    const QString f = QDir::cleanPath(folder);
    return p == f || p.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'));
}
} // namespace

bool ensureDir(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QDir().mkpath(path);
}

QString dataDir()
{
    QString dir = fromEnv("LUMORA_DATA_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ensureDir(dir);
    return dir;
}

QString tempDir()
{
    QString base = fromEnv("LUMORA_CACHE_DIR");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString dir = base + QStringLiteral("/tmp");
    ensureDir(dir);
    // Decrypted audio lives here: nobody else may read or plant files.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

QString configDir()
{
    QString dir = fromEnv("LUMORA_CONFIG_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    ensureDir(dir);
    return dir;
}

QString assetsDir()
{
    const QString env = fromEnv("LUMORA_ASSETS_DIR");
    if (!env.isEmpty())
        return env;
    const QString build = QStringLiteral(LUMORA_ASSETS_BUILD_DIR);
    if (!QCoreApplication::instance())
        return build;
    // An installed program reads the assets installed beside it, wherever the
    // install was put or moved to; a program inside the build tree reads the
    // build tree's. The build tree is never a fallback for an installed
    // program: a broken install should show, not work by chance while some
    // build folder happens to exist.
    const QString exe = QCoreApplication::applicationDirPath();
    const QString installed = QDir::cleanPath(exe + QLatin1Char('/') + QStringLiteral(LUMORA_ASSETS_FROM_BINDIR));
    if (QFileInfo::exists(installed))
        return installed;
    if (isInside(exe, QFileInfo(build).absolutePath()) && QFileInfo::exists(build))
        return build;
    return installed;
}

QString userAssetsDir() { return dataDir() + QStringLiteral("/assets"); }

QString findAsset(const QString &relativePath)
{
    const QString user = userAssetsDir() + QLatin1Char('/') + relativePath;
    if (QFileInfo::exists(user))
        return user;
    const QString shipped = assetsDir() + QLatin1Char('/') + relativePath;
    if (QFileInfo::exists(shipped))
        return shipped;
    return {};
}

} // namespace lumora::AppPaths
