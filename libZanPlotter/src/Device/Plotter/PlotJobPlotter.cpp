/*
 * Builds a plotter's job and copies the device's configuration into it at construction; a null
 * device, or one that is not a plotter, gives the job a default-constructed configuration instead
 * of an error.
 */
#include "PlotJobPlotter.h"

#include "Device/PlotDevice.h"
#include "Device/Plotter/PlotDevicePlotter.h"

namespace ZanSystem {
namespace Plot {

namespace {

PlotterConfig configOf(const boost::shared_ptr<PlotDevice>& device)
{
    const auto* plotter = dynamic_cast<const PlotDevicePlotter*>(device.get());
    return plotter ? plotter->config() : PlotterConfig();
}

} // namespace

PlotJobPlotter::PlotJobPlotter(const PlotJobInfo& info, const PlotClientInfo& client,
                               boost::shared_ptr<PlotDevice> device, const QString& plotFilePath)
    : PlotJobImpl(info, client, device), m_plotFilePath(plotFilePath), m_config(configOf(device))
{
}

} // namespace Plot
} // namespace ZanSystem
