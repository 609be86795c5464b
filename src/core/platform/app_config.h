#pragma once

#include <QByteArray>
#include <QString>

namespace lumora {

// The settings of the build, with the environment overrides that tests and
// the demo use (LUMORA_PCLOUD_API, LUMORA_PCLOUD_CODE).
namespace AppConfig {

QString pcloudApi(); // scheme and host, no trailing slash
bool pcloudApiIsPlainHttp(); // only ever true through the override, for loopback
QString pcloudCode();
QByteArray storageKey(); // 32 bytes
QString webSearchUrl();
QString audioOutput(); // mpv's "ao"; empty = mpv's default
QString version();

} // namespace AppConfig
} // namespace lumora
