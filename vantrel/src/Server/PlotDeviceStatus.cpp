/*
 * Looks up whether a device is enabled by its name and type together, counting a device without a
 * stored entry as enabled.
 */
#include "PlotDeviceStatus.h"

namespace ZanSystem {
namespace Vantrel {

PlotDeviceStatus getOrCreateDeviceStatus(const PlotDeviceInfo& device, const PlotDeviceStatusList& statuses)
{
    for (const PlotDeviceStatus& status : statuses) {
        if (status.deviceInfo.name == device.name && status.deviceInfo.type == device.type)
            return status;
    }
    PlotDeviceStatus created;
    created.deviceInfo = device;
    // Needed because the struct's own default is false.
    created.isEnabled = true;
    return created;
}

} // namespace Vantrel
} // namespace ZanSystem
