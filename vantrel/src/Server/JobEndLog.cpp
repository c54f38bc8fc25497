#include "JobEndLog.h"

#include "DefaultLogger.h"

#include <atomic>
#include <memory>

namespace ZanSystem {
namespace Vantrel {
namespace JobEndLog {

namespace {

std::atomic<int> s_stopScopes{0};
// Qt's own lock hands each connection to the thread that ends the job; the
// thread checker cannot see it (Qt is built without it), so the watches are
// published here too.
std::atomic<unsigned> s_watches{0};

void logEnd(const AbstractPlotJob& job)
{
    switch (job.status()) {
    case PlotJobFinished:
        writeLogLine(LogInfo, describe(job) + QStringLiteral(" plotted"));
        break;
    case PlotJobError:
        writeLogLine(LogError, describe(job) + QStringLiteral(" failed: ") + job.errorMessage());
        break;
    case PlotJobCancelled:
        if (s_stopScopes.load() == 0)
            writeLogLine(LogInfo, describe(job) + QStringLiteral(" cancelled"));
        break;
    default:
        break;
    }
}

} // namespace

QString describe(const AbstractPlotJob& job)
{
    const PlotClientInfo& client = job.clientInfo();
    QString workstation = client.address.isEmpty() ? QStringLiteral("this machine") : client.address;
    if (!client.account.isEmpty())
        workstation += QStringLiteral(" (%1)").arg(client.account);
    return QStringLiteral("job \"%1\" from %2 (server job %3)").arg(job.name(), workstation).arg(job.serverJobRID());
}

void watch(const AbstractPlotJobPtr& job)
{
    if (!job)
        return;
    const auto logged = std::make_shared<std::atomic<bool>>(false);
    AbstractPlotJob* watched = job.get();
    const auto logOnce = [watched, logged] {
        s_watches.load(std::memory_order_acquire);
        if (watched->isDone() && !logged->exchange(true))
            logEnd(*watched);
    };
    // Direct: the line is written as the job ends, whichever event loop runs.
    QObject::connect(watched, &AbstractPlotJob::statusChanged, watched, logOnce, Qt::DirectConnection);
    s_watches.fetch_add(1, std::memory_order_release);
    // Connected before the test, so that an end in between is still seen.
    logOnce();
}

StopScope::StopScope()
{
    ++s_stopScopes;
}

StopScope::~StopScope()
{
    --s_stopScopes;
}

} // namespace JobEndLog
} // namespace Vantrel
} // namespace ZanSystem
