#pragma once

#include "models/enums.h"

#include <QSizeF>
#include <functional>
#include <optional>

namespace lumora {

// The host's answer to "isTV" on the device channel: true, false, or no
// answer at all (a host without the channel). It may throw; that counts as
// no answer.
using DeviceChannelCall = std::function<std::optional<bool>()>;

// The desktop host: it answers true when started with --tv or with
// LUMORA_DEVICE=tv, and otherwise gives no answer, so the size rule decides.
DeviceChannelCall desktopDeviceChannel(bool tvFlag);

class DeviceInfo
{
public:
    // Called once at start. Only an answer of true is kept; it never fails.
    static void init(const DeviceChannelCall &isTVCall);
    // The host's stored type, or the size rule on the window's shorter side:
    // tv from 720 logical pixels, tablet from 600, phone below.
    static DeviceType of(QSizeF windowLogicalSize);
    static bool isTV(QSizeF windowLogicalSize) { return of(windowLogicalSize) == DeviceType::tv; }
    static std::optional<DeviceType> storedType();
    // Forgets the stored answer (tests start each case afresh).
    static void reset();
};

} // namespace lumora
