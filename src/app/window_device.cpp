#include "window_device.h"

#include "platform/device_type.h"

namespace lumora {

bool WindowDevice::isTV(double width, double height) const { return DeviceInfo::isTV(QSizeF(width, height)); }

} // namespace lumora
