#include "PlotJobQueue.h"

#include "Device/PlotDevice.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <chrono>
#include <exception>

namespace ZanSystem {
namespace Plot {

namespace {
// How often a restarting enqueue looks again while the ending worker
// might instead have been re-armed from its own thread. // ms
constexpr unsigned long kRestartCheckMs = 10;
// How often the worker holding a paused job looks whether the queues were
// stopped meanwhile; a continue or a cancel wakes it at once. // ms
constexpr int kPausedStopCheckMs = 1000;
// How often a stopped worker with jobs left looks whether the queues were
// started again; a cancel wakes it at once. // ms
constexpr int kStoppedCheckMs = 50;

// Every queue of the process, for the wait at exit.
struct Registry
{
    std::mutex mutex;
    QList<PlotJobQueue*> queues;
};

Registry& registry()
{
    // Never destroyed: queues held by other statics end after this unit's
    // statics are gone.
    static Registry* const instance = new Registry;
    return *instance;
}

// Every start of a job passes it, so that a stop is one point in time for
// all queues: before it a job may start, after it none does.
struct StartGate
{
    std::mutex mutex;
    std::atomic<bool> stopped{false};
};

StartGate& startGate()
{
    static StartGate* const instance = new StartGate;
    return *instance;
}
} // namespace

PlotJobQueue::PlotJobQueue()
    : QThread(nullptr)
{
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().queues.append(this);
}

PlotJobQueue::~PlotJobQueue()
{
    if (QThread::currentThread() != this) {
        wait();
        std::lock_guard<std::mutex> ended(m_runMutex);
    }
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().queues.removeOne(this);
}

bool PlotJobQueue::waitForAll(int waitMs)
{
    // Held throughout, so that no listed queue goes away under the wait.
    std::lock_guard<std::mutex> lock(registry().mutex);
    QDeadlineTimer deadline(waitMs);
    bool ended = true;
    for (PlotJobQueue* queue : qAsConst(registry().queues)) {
        if (queue == QThread::currentThread())
            continue;
        if (!queue->wait(deadline)) {
            ended = false;
            continue;
        }
        std::lock_guard<std::mutex> ran(queue->m_runMutex);
    }
    return ended;
}

void PlotJobQueue::setAllStopped(bool stopped)
{
    std::lock_guard<std::mutex> lock(startGate().mutex);
    startGate().stopped = stopped;
}

bool PlotJobQueue::allStopped()
{
    return startGate().stopped;
}

bool PlotJobQueue::enqueue(PlotJobImplPtr job)
{
    if (!job)
        return false;
    // Stopped: a job that comes now never waits, so none is left behind
    // that the host does not know of.
    if (allStopped()) {
        job->setStatus(PlotJobCancelled);
        return false;
    }
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    // The worker found the list empty and is ending: let it end, then start
    // it again. It ends right after signalling allJobDone, so this is short.
    while (m_finished) {
        if (QThread::currentThread() == this) {
            m_finished = false;
            m_rearmed = true;
            break;
        }
        lock.unlock();
        if (wait(kRestartCheckMs)) {
            std::lock_guard<std::mutex> ended(m_runMutex);
        }
        lock.lock();
        if (m_finished && !isRunning())
            m_finished = false;
    }
    m_jobs.append(job);
    job->setStatus(PlotJobWaiting);
    job->updatePriority(m_jobs.size());
    start();
    return true;
}

int PlotJobQueue::waitingJobCount(const PlotDevice* device) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!device)
        return m_jobs.size();
    return int(std::count_if(m_jobs.cbegin(), m_jobs.cend(),
                             [device](const PlotJobImplPtr& job) { return job->device().get() == device; }));
}

bool PlotJobQueue::isIdle() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_finished;
}

void PlotJobQueue::updateJobsPriority()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        for (int i = 0; i < m_jobs.size(); ++i)
            m_jobs.at(i)->updatePriority(i + 1);
    }
    emit jobsPriorityChanged();
}

bool PlotJobQueue::tryCancel(PlotJobImpl* job)
{
    PlotJobImplPtr taken;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        for (int i = 0; i < m_jobs.size(); ++i) {
            if (m_jobs.at(i).get() == job) {
                taken = m_jobs.takeAt(i);
                taken->setStatus(PlotJobCancelled);
                break;
            }
        }
    }
    if (taken)
        m_listChanged.notify_all();
    return bool(taken);
}

int PlotJobQueue::changeJobPriority(PlotJobImpl* job, int delta)
{
    int answer = -1;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const boost::shared_ptr<PlotDevice> device = job ? job->device() : boost::shared_ptr<PlotDevice>();
        if (!device || device->jobQueue().get() != this)
            return -1;
        const int place = job->priority();
        answer = place;
        int index = -1;
        for (int i = 0; i < m_jobs.size(); ++i) {
            if (m_jobs.at(i).get() == job) {
                index = i;
                break;
            }
        }
        // A job the worker has just taken may still show its old place.
        if (place > 0 && index >= 0) {
            const qint64 wanted = qint64(place) + delta;
            const int target = int(std::min<qint64>(std::max<qint64>(wanted, 1), m_jobs.size()));
            if (target != index + 1)
                m_jobs.move(index, target - 1);
            answer = target;
        }
    }
    updateJobsPriority();
    return answer;
}

void PlotJobQueue::run()
{
    std::lock_guard<std::mutex> running(m_runMutex);
    for (;;) {
        PlotJobImplPtr job;
        {
            std::unique_lock<std::recursive_mutex> lock(m_mutex);
            // Stopped: nothing starts. The jobs stay waiting, for the host
            // to cancel and name; the worker ends once they are gone.
            while (allStopped() && !m_jobs.isEmpty())
                m_listChanged.wait_for(lock, std::chrono::milliseconds(kStoppedCheckMs));
            m_finished = m_jobs.isEmpty();
            if (!m_finished)
                job = m_jobs.takeFirst();
        }
        if (!job) {
            emit allJobDone();
            if (m_rearmed.exchange(false))
                continue;
            return;
        }
        updateJobsPriority();
        switch (job->waitToStart(startGate().mutex, startGate().stopped, kPausedStopCheckMs)) {
        case PlotJobImpl::Started:
            processJob(job);
            break;
        case PlotJobImpl::CancelRequested:
            job->setStatus(PlotJobCancelled);
            updateJobsPriority();
            break;
        case PlotJobImpl::Stopped: {
            // Back to the head of the line, still waiting, as if never
            // taken; unless a cancel came meanwhile, which looked for it in
            // the list in vain (it sets the request before it looks).
            bool cancelled = false;
            {
                std::lock_guard<std::recursive_mutex> lock(m_mutex);
                cancelled = job->isCancelRequested();
                if (!cancelled)
                    m_jobs.prepend(job);
            }
            if (cancelled)
                job->setStatus(PlotJobCancelled);
            updateJobsPriority();
            break;
        }
        }
    }
}

void PlotJobQueue::processJob(const PlotJobImplPtr& job)
{
    const boost::shared_ptr<PlotDevice> device = job->device();
    PlotJobStatus result = PlotJobError;
    bool threw = false;
    QString thrown;
    if (!device) {
        threw = true;
    } else {
        // Nothing may leave this thread as an exception.
        try {
            result = device->process(job);
        } catch (const std::exception& e) {
            threw = true;
            thrown = QString::fromUtf8(e.what());
        } catch (...) {
            threw = true;
        }
    }

    if (threw) {
        if (!thrown.isEmpty())
            job->setErrorMessage(thrown);
        else if (job->errorMessage().isEmpty())
            job->setErrorMessage(tr("Unknown Error"));
        job->setStatus(PlotJobError);
        return;
    }
    switch (result) {
    case PlotJobFinished:
    case PlotJobCancelled:
        break;
    case PlotJobError:
        if (job->errorMessage().isEmpty())
            job->setErrorMessage(tr("Unknown Error"));
        break;
    default:
        result = PlotJobError;
        if (job->errorMessage().isEmpty())
            job->setErrorMessage(tr("Unexpected plot job status"));
        break;
    }
    job->setStatus(result);
}

} // namespace Plot
} // namespace ZanSystem
