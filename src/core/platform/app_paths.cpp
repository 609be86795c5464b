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
    const QString install = QStringLiteral(LUMORA_ASSETS_INSTALL_DIR);
    // A binary inside the build tree reads the build tree's assets, an
    // installed one the installed assets.
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    const QString buildRoot = QFileInfo(build).absolutePath();
    if (!exe.isEmpty() && exe.startsWith(buildRoot) && QFileInfo::exists(build))
        return build;
    if (QFileInfo::exists(install))
        return install;
    return build;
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
