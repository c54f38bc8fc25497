#pragma once

#include "Device/Network/PlotNetworkConnSettings.h"
#include "Device/PlotDevice.h"

namespace ZanSystem {
namespace Plot {

// A device of a plot-job service: sends each job's XML through a client of
// its own, on the network manager's one queue thread.
class PlotDeviceNetwork : public PlotDevice
{
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 10000;    // ms
    static constexpr int kExchangeTimeoutMs = 10000;   // ms
    static constexpr int kDisconnectTimeoutMs = 3000;  // ms

    PlotDeviceNetwork(const PlotDeviceInfo& info, boost::shared_ptr<PlotJobQueue> queue,
                      const PlotNetworkConnSettings& settings);

    PlotJobStatus process(PlotJobImplPtr job) override;

private:
    const PlotNetworkConnSettings m_settings;
};

} // namespace Plot
} // namespace ZanSystem
