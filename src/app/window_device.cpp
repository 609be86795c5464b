#include "window_device.h"

#include "utils/device_type.h"

namespace lumora {

bool WindowDevice::isTV(double width, double height) const
{
    return DeviceInfo::isTV(QSizeF(width, height));
}

} // namespace lumora
