#pragma once

#include "Server/PlotDeviceStatus.h"

#include "PlotDeviceInfo.h"

#include <QList>
#include <QString>

namespace ZanSystem {
namespace Vantrel {

// What the service offers and allows, worked out from the engine's devices
// and the completed status list; no settings and no engine of its own, so
// that the server re-reads both on every call.
class DeviceOffers
{
public:
    // Enabled devices, one offer per brand and model ("brand model").
    static QList<PlotDeviceInfo> merge(const QList<PlotDeviceInfo>& devices, const PlotDeviceStatusList& statuses);

    // The first status of that brand and model decides; false when none has it.
    static bool isAvailable(const PlotDeviceStatusList& statuses, const QString& brand, const QString& model);
    // The first status of that type and name decides; false when none has it.
    static bool isAvailable(const PlotDeviceStatusList& statuses, int type, const QString& name);

    // The records of the enabled devices: where a job may go.
    static QList<PlotDeviceInfo> enabledDevices(const PlotDeviceStatusList& statuses);

    // Same kind (both sheets or both rolls) and every length within the tolerance.
    static bool samePaper(const PlotPaperInfo& a, const PlotPaperInfo& b);
};

} // namespace Vantrel
} // namespace ZanSystem
