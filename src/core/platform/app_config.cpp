/*
 * Supplies settings from build macros, some of them from environment variables, which are read
 * again on every call.
 */
#include "platform/app_config.h"

#include "lumora_config.h"

namespace lumora::AppConfig {

QString pcloudApi()
{
    // An override that is empty counts as not set.
    QString api = qEnvironmentVariable("LUMORA_PCLOUD_API");
    if (api.isEmpty())
        api = QStringLiteral(LUMORA_DEFAULT_PCLOUD_API);
    // Callers append paths that start with a slash.
    while (api.endsWith(QLatin1Char('/')))
        api.chop(1);
    return api;
}

bool pcloudApiIsPlainHttp() { return pcloudApi().startsWith(QLatin1String("http://")); }

QString pcloudCode()
{
    // Here an override that is set but empty is used as it stands.
    if (qEnvironmentVariableIsSet("LUMORA_PCLOUD_CODE"))
        return qEnvironmentVariable("LUMORA_PCLOUD_CODE");
    return QStringLiteral(LUMORA_DEFAULT_PCLOUD_CODE);
}

QByteArray storageKey() { return QByteArrayLiteral(LUMORA_DEFAULT_STORAGE_KEY); }

QString webSearchUrl() { return QStringLiteral(LUMORA_DEFAULT_WEB_SEARCH_URL); }

QString audioOutput() { return qEnvironmentVariable("LUMORA_AUDIO_OUTPUT"); }

QString version() { return QStringLiteral(LUMORA_VERSION); }

} // namespace lumora::AppConfig
