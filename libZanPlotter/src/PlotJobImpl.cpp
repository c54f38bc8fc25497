/*
 * Keeps one plot job's live state and moves it from waiting through processing to an end status.
 * Changes to status, progress and priority go through the Locked methods, which expect m_mutex to
 * be held and merely note the signals owed in a Pending. Their callers release the mutex before
 * emitPending sends them. waitToStart is the worker's entry: it holds back a paused job and then
 * makes it processing, and progress is accepted only in that status. cancel() raises a request
 * flag and asks the queue, but does not change the status itself.
 */
#include "PlotJobImpl.h"

#include "Device/PlotDevice.h"
#include "PlotJobQueue.h"
#include "PlotLogger.h"

#include <algorithm>
#include <chrono>

namespace ZanSystem {
namespace Plot {

namespace {

std::atomic<int> s_serverJobCounter{1};

// Relies on the numeric order of PlotJobStatus: a value above PlotJobProcessing counts as done, so
// a value added to the enum must go on the right side of it.
bool isDoneStatus(int status)
{
    return status > PlotJobProcessing;
}

// Static, because deviceInfo() returns a reference that must stay valid for a job without a
// device.
const PlotDeviceInfo& emptyDeviceInfo()
{
    static const PlotDeviceInfo info;
    return info;
}

} // namespace

PlotJobImpl::PlotJobImpl(const PlotJobInfo& info, const PlotClientInfo& client, boost::shared_ptr<PlotDevice> device)
    : AbstractPlotJob(nullptr),
      m_submitDateTime(QDateTime::currentDateTime()),
      m_serverJobRID(nextServerJobRID()),
      m_jobInfo(info),
      m_clientInfo(client),
      m_device(std::move(device))
{
}

PlotJobImpl::~PlotJobImpl() = default;

int PlotJobImpl::nextServerJobRID()
{
    return s_serverJobCounter.fetch_add(1);
}

PlotJobStatus PlotJobImpl::status() const
{
    return PlotJobStatus(m_status.load());
}

QString PlotJobImpl::errorMessage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_errorMessage;
}

int PlotJobImpl::clientJobRID() const
{
    return m_jobInfo.clientJobRID;
}

int PlotJobImpl::serverJobRID() const
{
    return m_serverJobRID;
}

void PlotJobImpl::cancel()
{
    {
        // Under the mutex, so that a worker holding this job paused cannot
        // miss the wake-up between its check and its wait.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelRequested = true;
        m_stateChanged.notify_all();
    }
    // Outside the mutex, which is not recursive: the setters take it too, and would deadlock if
    // the queue called one from here.
    if (m_device) {
        if (const boost::shared_ptr<PlotJobQueue> queue = m_device->jobQueue())
            queue->tryCancel(this);
    }
}

void PlotJobImpl::pause()
{
    // Only a job that still waits can be paused: a finished job must not
    // come back as paused with nobody left to run it.
    changeStatusFrom(PlotJobWaiting, PlotJobPaused);
}

void PlotJobImpl::continuee()
{
    changeStatusFrom(PlotJobPaused, PlotJobWaiting);
}

void PlotJobImpl::changeStatusFrom(PlotJobStatus from, PlotJobStatus to)
{
    // The test and the change share one lock, so the status cannot move on in between. When `from`
    // does not match, the Pending stays empty and nothing is emitted.
    Pending pending;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_status == from)
            changeStatusLocked(to, pending);
    }
    emitPending(pending);
}

double PlotJobImpl::progress() const
{
    return m_progress.load();
}

const PlotDeviceInfo& PlotJobImpl::deviceInfo() const
{
    return m_device ? m_device->info() : emptyDeviceInfo();
}

int PlotJobImpl::priority() const
{
    return m_priority.load();
}

bool PlotJobImpl::isDone() const
{
    return isDoneStatus(m_status.load());
}

const QString& PlotJobImpl::name() const
{
    return m_jobInfo.name;
}

int PlotJobImpl::rawDataSize() const
{
    return m_jobInfo.rawDataSize;
}

const PlotClientInfo& PlotJobImpl::clientInfo() const
{
    return m_clientInfo;
}

// Returns -1 when there is no device or the device has no queue.
int PlotJobImpl::changePriority(int delta)
{
    if (!m_device)
        return -1;
    const boost::shared_ptr<PlotJobQueue> queue = m_device->jobQueue();
    return queue ? queue->changeJobPriority(this, delta) : -1;
}

const QDateTime& PlotJobImpl::submitDateTime() const
{
    return m_submitDateTime;
}

bool PlotJobImpl::isCancelRequested() const
{
    return m_cancelRequested.load();
}

const PlotJobInfo& PlotJobImpl::jobInfo() const
{
    return m_jobInfo;
}

QDateTime PlotJobImpl::startDateTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_startDateTime;
}

// Invalid until the job finishes or fails; a cancelled job gets no end time.
QDateTime PlotJobImpl::endDateTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_endDateTime;
}

boost::shared_ptr<PlotDevice> PlotJobImpl::device() const
{
    return m_device;
}

// Emits nothing. The message travels with the next status change, so it has to be set before
// setStatus.
void PlotJobImpl::setErrorMessage(const QString& message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_errorMessage = message;
}

void PlotJobImpl::setProgress(double progress)
{
    Pending pending;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        setProgressLocked(progress, pending);
    }
    emitPending(pending);
}

void PlotJobImpl::updatePriority(int priority)
{
    Pending pending;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        updatePriorityLocked(priority, pending);
    }
    emitPending(pending);
}

void PlotJobImpl::setStatus(PlotJobStatus status)
{
    Pending pending;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        changeStatusLocked(status, pending);
    }
    emitPending(pending);
}

PlotJobImpl::StartAnswer PlotJobImpl::waitToStart(std::mutex& gate, const std::atomic<bool>& stopped, int pollMs)
{
    Pending pending;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (m_cancelRequested)
                return CancelRequested;
            if (stopped)
                return Stopped;
            if (m_status != PlotJobPaused) {
                // Takes the gate while holding the job's mutex, so code that holds the gate must
                // not lock a job. As `stopped` is set under the gate, looking again here ensures
                // that no job starts after the stop.
                std::lock_guard<std::mutex> open(gate);
                if (stopped)
                    return Stopped;
                changeStatusLocked(PlotJobProcessing, pending);
                break;
            }
            // Timed, since a change of `stopped` does not signal this condition; pausing,
            // continuing and cancelling do.
            m_stateChanged.wait_for(lock, std::chrono::milliseconds(pollMs));
        }
    }
    emitPending(pending);
    return Started;
}

void PlotJobImpl::changeStatusLocked(PlotJobStatus status, Pending& pending)
{
    const int current = m_status.load();
    if (status == current)
        return;
    // Must come before the status is stored, because setProgressLocked refuses a job that is no
    // longer processing.
    if (status == PlotJobFinished)
        setProgressLocked(1.0, pending);
    // A running job cannot be paused; the request is dropped without a signal.
    if (current == PlotJobProcessing && status == PlotJobPaused)
        return;

    m_status = status;
    switch (status) {
    case PlotJobProcessing:
        m_startDateTime = QDateTime::currentDateTime();
        updatePriorityLocked(0, pending);
        break;
    case PlotJobFinished:
    case PlotJobError:
        m_endDateTime = QDateTime::currentDateTime();
        updatePriorityLocked(-1, pending);
        break;
    case PlotJobCancelled:
        updatePriorityLocked(-1, pending);
        break;
    default:
        break;
    }
    pending.status = true;
    // Copied under the mutex, so the signal carries the message that belonged to this change.
    pending.errorMessage = m_errorMessage;
    m_stateChanged.notify_all();
}

void PlotJobImpl::setProgressLocked(double progress, Pending& pending)
{
    if (m_status != PlotJobProcessing) {
        PlotLogger::logErr(QStringLiteral("try to set progress when job is not processing"));
        return;
    }
    // Clamps to 0..1: 1.7 becomes 1.0 and -0.2 becomes 0.0. NaN becomes 0.0, because std::max
    // keeps its first argument when the comparison is false.
    const double clamped = std::min(1.0, std::max(0.0, progress));
    if (clamped == m_progress.load())
        return;
    m_progress = clamped;
    pending.progress = true;
    pending.progressValue = clamped;
}

void PlotJobImpl::updatePriorityLocked(int priority, Pending& pending)
{
    if (priority == m_priority.load())
        return;
    m_priority = priority;
    pending.priority = true;
    pending.priorityValue = priority;
}

void PlotJobImpl::emitPending(const Pending& pending)
{
    // Progress goes first, so listeners see 1.0 before they learn that the job has finished.
    // Without the mutex held, a slot may call back into the job.
    if (pending.progress)
        emit progressChanged(pending.progressValue);
    if (pending.priority)
        emit priorityChanged(pending.priorityValue);
    if (pending.status)
        emit statusChanged(pending.errorMessage);
}

} // namespace Plot
} // namespace ZanSystem
