#pragma once

#include "PlotDeviceInfo.h"

#include <QList>

namespace ZanSystem {
namespace Vantrel {

// Whether workstations may use one local device.
struct PlotDeviceStatus
{
    PlotDeviceInfo deviceInfo;
    bool isEnabled = false;
};

typedef QList<PlotDeviceStatus> PlotDeviceStatusList;

// The first status of the device's name and type, else a new enabled one.
PlotDeviceStatus getOrCreateDeviceStatus(const PlotDeviceInfo& device, const PlotDeviceStatusList& statuses);

} // namespace Vantrel
} // namespace ZanSystem
