/*
 * Holds a plot job at a gate until the test lets it through. process() records the job's name,
 * signals its entry, waits for a permit and then picks its result from the name. The worker thread
 * and the test both use the list of names, so each access takes the mutex.
 */
#include "GateDevice.h"

#include "ZanErrors.h"

#include <stdexcept>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace ZanTest {

namespace {
// Between two looks at the cancel request while the gate is shut. // ms
constexpr int kCancelPollMs = 5;

PlotDeviceInfo deviceInfo(const QString& name)
{
    PlotDeviceInfo info;
    info.name = name;
    info.location = QStringLiteral("test:") + name;
    info.type = PlotDevicePlotterType;
    return info;
}
} // namespace

GateDevice::GateDevice(const QString& name, const boost::shared_ptr<PlotJobQueue>& queue)
    : PlotDevice(deviceInfo(name), queue)
{
}

QStringList GateDevice::started() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_started;
}

PlotJobStatus GateDevice::process(PlotJobImplPtr job)
{
    {
        // Recorded before the entry is signalled, so a test returning from waitEntered() finds the
        // name in started().
        std::lock_guard<std::mutex> lock(m_mutex);
        m_started << job->name();
    }
    m_entered.release();
    // The permit is tried first: with the gate already open, even a cancelled job goes on.
    while (!m_gate.tryAcquire(1, kCancelPollMs)) {
        if (job->isCancelRequested())
            return PlotJobCancelled;
    }
    const QString name = job->name();
    if (name == QLatin1String("fail")) {
        job->setErrorMessage(QStringLiteral("paper jam"));
        return PlotJobError;
    }
    if (name == QLatin1String("fail-silent"))
        return PlotJobError;
    if (name == QLatin1String("odd"))
        return PlotJobProcessing;
    if (name == QLatin1String("throw"))
        throw AssertionError(QStringLiteral("Invalid Operation ✓"));
    if (name == QLatin1String("throw-empty"))
        throw std::runtime_error("");
    job->setProgress(0.5);
    return PlotJobFinished;
}

} // namespace ZanTest
