/*
 * Keeps the submitted XML beside the base class's job data, for the network device to send
 * unchanged.
 */
#include "PlotJobNetwork.h"

namespace ZanSystem {
namespace Plot {

PlotJobNetwork::PlotJobNetwork(const PlotJobInfo& info, const PlotClientInfo& client,
                               boost::shared_ptr<PlotDevice> device, const QString& rawJobInfo)
    : PlotJobImpl(info, client, device), m_rawJobInfo(rawJobInfo)
{
}

} // namespace Plot
} // namespace ZanSystem
