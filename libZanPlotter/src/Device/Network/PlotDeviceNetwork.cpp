/*
 * Delivers a job to a plot-job service in one short session per job: connect, hand over the raw
 * XML, disconnect, with the client's error text deciding the job's status.
 */
#include "PlotDeviceNetwork.h"

#include "Device/Network/PlotJobNetwork.h"
#include "Device/Network/PlotNetworkClient.h"

namespace ZanSystem {
namespace Plot {

namespace {
const char* const kNoJobData = "no job data";
}

PlotDeviceNetwork::PlotDeviceNetwork(const PlotDeviceInfo& info, boost::shared_ptr<PlotJobQueue> queue,
                                     const PlotNetworkConnSettings& settings)
    : PlotDevice(info, queue), m_settings(settings)
{
}

PlotJobStatus PlotDeviceNetwork::process(PlotJobImplPtr job)
{
    const PlotJobNetwork* networkJob = dynamic_cast<const PlotJobNetwork*>(job.get());
    if (!networkJob || networkJob->rawJobInfo().isEmpty()) {
        job->setErrorMessage(QLatin1String(kNoJobData));
        return PlotJobError;
    }
    PlotNetworkClient client;
    QString error = client.connect(m_settings, kConnectTimeoutMs);
    if (error.isEmpty()) {
        error = client.addPlotJob(networkJob->rawJobInfo(), kExchangeTimeoutMs);
        // Runs even when the service refused the job; the refusal stays in `error` and is what the
        // job reports.
        client.disconnect(kDisconnectTimeoutMs);
    }
    if (!error.isEmpty()) {
        job->setErrorMessage(error);
        return PlotJobError;
    }
    // Finished means that the service accepted the job, not that it has been plotted.
    return PlotJobFinished;
}

} // namespace Plot
} // namespace ZanSystem
