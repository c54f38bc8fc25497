#include "PlotJobPlotter.h"

#include "Device/PlotDevice.h"

namespace ZanSystem {
namespace Plot {

PlotJobPlotter::PlotJobPlotter(const PlotJobInfo& info, const PlotClientInfo& client,
                               boost::shared_ptr<PlotDevice> device, const QString& plotFilePath)
    : PlotJobImpl(info, client, std::move(device)), m_plotFilePath(plotFilePath)
{
}

} // namespace Plot
} // namespace ZanSystem
