/*
 * Decides the device type from an answer stored at start, or from the window size when none is
 * stored.
 */
#include "platform/device_type.h"

#include <algorithm>

namespace lumora {

namespace {
std::optional<DeviceType> g_stored;
}

DeviceChannelCall desktopDeviceChannel(bool tvFlag)
{
    return [tvFlag]() -> std::optional<bool> {
        if (tvFlag || qEnvironmentVariable("LUMORA_DEVICE") == QLatin1String("tv"))
            return true;
        return std::nullopt;
    };
}

void DeviceInfo::init(const DeviceChannelCall &isTVCall)
{
    // An earlier answer is dropped first, so a failed call leaves nothing stale.
    g_stored.reset();
    if (!isTVCall)
        return;
    try {
        const std::optional<bool> answer = isTVCall();
        // False and no answer are alike: nothing is stored.
        if (answer.value_or(false))
            g_stored = DeviceType::tv;
    } catch (...) {
        // A host without the channel: the size rule applies.
    }
}

DeviceType DeviceInfo::of(QSizeF size)
{
    if (g_stored)
        return *g_stored;
    // A window of 1280 by 700 has a shorter side of 700 and is a tablet.
    const double shortest = std::min(size.width(), size.height());
    if (shortest >= 720)
        return DeviceType::tv;
    if (shortest >= 600)
        return DeviceType::tablet;
    return DeviceType::phone;
}

std::optional<DeviceType> DeviceInfo::storedType() { return g_stored; }

void DeviceInfo::reset() { g_stored.reset(); }

} // namespace lumora
