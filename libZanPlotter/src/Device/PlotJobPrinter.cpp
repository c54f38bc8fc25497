/*
 * Hands the job, its client and its device to PlotJobImpl and adds no behaviour of its own.
 */
#include "PlotJobPrinter.h"

#include "PlotDevice.h"

namespace ZanSystem {
namespace Plot {

PlotJobPrinter::PlotJobPrinter(const PlotJobInfo& info, const PlotClientInfo& client,
                               boost::shared_ptr<PlotDevice> device)
    : PlotJobImpl(info, client, std::move(device))
{
}

} // namespace Plot
} // namespace ZanSystem
