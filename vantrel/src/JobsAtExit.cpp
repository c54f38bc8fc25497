#include "JobsAtExit.h"

#include "AppLimits.h"
#include "Server/JobEndLog.h"

#include "DefaultLogger.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace ZanSystem {
namespace Vantrel {
namespace JobsAtExit {

namespace {

void logLine(LogLevel level, const QString& text)
{
    writeLogLine(level, QStringLiteral("at exit: ") + text);
}

// Handles events until every job is done or the deadline passes.
bool waitDone(const QList<AbstractPlotJobPtr>& jobs, const QDeadlineTimer& deadline)
{
    const auto allDone = [&jobs] {
        return std::all_of(jobs.cbegin(), jobs.cend(), [](const AbstractPlotJobPtr& job) { return job->isDone(); });
    };
    while (!allDone()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(AppLimits::kStopPollMs);
    }
    return true;
}

// As the window's Cancel does: marked first, then a paused job continues
// into its cancellation.
void cancel(const AbstractPlotJobPtr& job)
{
    const bool paused = job->status() == PlotJobPaused;
    job->cancel();
    if (paused)
        job->continuee();
}

using JobEndLog::describe;

} // namespace

int finish(const QList<AbstractPlotJobPtr>& jobs, int finishWaitMs, int cancelWaitMs)
{
    // The lines below name every job this cancels; the job-end line would say it twice.
    const JobEndLog::StopScope stopping;
    QList<AbstractPlotJobPtr> sending;
    QList<AbstractPlotJobPtr> unfinished;
    QList<AbstractPlotJobPtr> cancelled;
    for (const AbstractPlotJobPtr& job : jobs) {
        if (!job || job->isDone())
            continue;
        unfinished.append(job);
        if (job->status() == PlotJobProcessing) {
            sending.append(job);
            continue;
        }
        cancel(job);
        cancelled.append(job);
    }
    // Named once they are cancelled, not when asked to be: a job the queue
    // has taken ends by its worker's hand, a moment later.
    waitDone(cancelled, QDeadlineTimer(cancelWaitMs));
    for (const AbstractPlotJobPtr& job : qAsConst(cancelled)) {
        if (job->status() == PlotJobCancelled)
            logLine(LogWarning, describe(*job) + QStringLiteral(" was not plotted: cancelled"));
    }
    for (const AbstractPlotJobPtr& job : qAsConst(sending))
        logLine(LogInfo, describe(*job) + QStringLiteral(" is being sent; it gets %1 s to finish")
                                                     .arg(finishWaitMs / 1000.0));
    waitDone(sending, QDeadlineTimer(finishWaitMs));
    for (const AbstractPlotJobPtr& job : qAsConst(sending)) {
        if (job->status() == PlotJobFinished) {
            logLine(LogInfo, describe(*job) + QStringLiteral(" finished"));
        } else if (!job->isDone()) {
            logLine(LogWarning, describe(*job) + QStringLiteral(" did not finish in time: cancelled"));
            cancel(job);
        } else {
            logLine(LogWarning, describe(*job) + QStringLiteral(" ended unfinished: ") + job->errorMessage());
        }
    }
    waitDone(unfinished, QDeadlineTimer(cancelWaitMs));
    int left = 0;
    for (const AbstractPlotJobPtr& job : qAsConst(unfinished)) {
        if (!job->isDone()) {
            ++left;
            logLine(LogError, describe(*job) + QStringLiteral(" did not end"));
        }
    }
    return left;
}

} // namespace JobsAtExit
} // namespace Vantrel
} // namespace ZanSystem
