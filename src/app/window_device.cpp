/*
 * Answers QML from the window's size: dialogs are drawn at 1.5 on a television, else 1.0.
 */
#include "window_device.h"

#include "platform/device_type.h"

namespace lumora {

bool WindowDevice::isTV(double width, double height) const { return DeviceInfo::isTV(QSizeF(width, height)); }

double WindowDevice::dialogScale(double width, double height) const { return isTV(width, height) ? 1.5 : 1.0; }

} // namespace lumora
