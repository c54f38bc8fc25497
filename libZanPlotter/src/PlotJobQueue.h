#pragma once

#include "PlotJobImpl.h"

#include <QList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace ZanSystem {
namespace Plot {

class PlotDevice;

// The waiting jobs of one device, first in first out, and the worker
// thread that runs them one at a time through their device's process().
// The thread starts with the first enqueue and ends when the list is empty.
class PlotJobQueue : public QThread
{
    Q_OBJECT
public:
    PlotJobQueue();
    // Waits for the worker to end.
    ~PlotJobQueue() override;

    // Waits up to `waitMs` for the workers of every queue of the process to
    // end; false when one still runs. Queues destroyed meanwhile wait for it.
    static bool waitForAll(int waitMs);
    // From true on no queue of the process starts a job: the one each is
    // processing goes on, the waiting ones keep waiting until they are
    // cancelled, and jobs enqueued later are cancelled at once. Once it has
    // returned, a job that is not processing never will be. False lets the
    // queues start jobs again.
    static void setAllStopped(bool stopped);
    static bool allStopped();

    // Appends the job as waiting, last in line, and (re)starts the worker.
    // Once the queues are stopped the job is cancelled instead: false.
    bool enqueue(PlotJobImplPtr job);
    // Waiting jobs of that device; of every device when it is null.
    int waitingJobCount(const PlotDevice* device) const;
    // The worker found the list empty and no job joined since: the
    // allJobDone it sent still holds.
    bool isIdle() const;
    // The waiting jobs become 1 .. n in list order.
    void updateJobsPriority();
    // Takes a waiting job out of the list as cancelled.
    bool tryCancel(PlotJobImpl* job);
    // Moves a waiting job by delta places; answers its new place, the
    // unchanged priority of a job that does not wait, or -1 for a job of
    // another queue.
    int changeJobPriority(PlotJobImpl* job, int delta);

signals:
    void allJobDone();
    void jobsPriorityChanged();

protected:
    void run() override;

private:
    void processJob(const PlotJobImplPtr& job);

    QList<PlotJobImplPtr> m_jobs;
    // Recursive: job signals emitted under it may lead back into the queue.
    mutable std::recursive_mutex m_mutex;
    // A job left the list: a stopped worker looks whether it may end.
    std::condition_variable_any m_listChanged;
    bool m_finished = false;
    // Set when a job was enqueued from the worker itself while it was ending
    // (a slot of allJobDone connected directly): the worker then goes on.
    std::atomic<bool> m_rearmed{false};
    // Held by the worker for the whole of run(). Taking it once the thread
    // has ended orders everything the run did before what follows, in a
    // way thread checkers see (Qt's own thread end is hidden from them).
    std::mutex m_runMutex;
};

typedef boost::shared_ptr<PlotJobQueue> PlotJobQueuePtr;

} // namespace Plot
} // namespace ZanSystem
