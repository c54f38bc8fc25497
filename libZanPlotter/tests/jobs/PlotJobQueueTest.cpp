#include "JobFixture.h"

#include <QThread>

#include <boost/weak_ptr.hpp>

#include <atomic>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using ZanTest::waitFor;

using PlotQueue = ZanTest::JobFixture;

namespace {
QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* n : list)
        out << QString::fromUtf8(n);
    return out;
}
} // namespace

TEST_F(PlotQueue, RunsJobsInOrderAndRenumbers)
{
    PlotJobImplPtr blocker = startBlocker();
    EXPECT_EQ(blocker->status(), PlotJobProcessing);
    EXPECT_EQ(blocker->priority(), 0);
    EXPECT_TRUE(blocker->startDateTime().isValid());

    PlotJobImplPtr a = makeJob(QStringLiteral("a"));
    PlotJobImplPtr b = makeJob(QStringLiteral("b"));
    PlotJobImplPtr c = makeJob(QStringLiteral("c"));
    for (const PlotJobImplPtr& j : {a, b, c})
        EXPECT_TRUE(device->enqueue(j));
    EXPECT_EQ(a->priority(), 1);
    EXPECT_EQ(b->priority(), 2);
    EXPECT_EQ(c->priority(), 3);
    EXPECT_EQ(c->status(), PlotJobWaiting);
    EXPECT_EQ(device->waitingJobCount(), 3);

    device->open();
    ASSERT_TRUE(device->waitEntered());
    EXPECT_TRUE(waitFor([&] { return blocker->status() == PlotJobFinished; }));
    EXPECT_EQ(a->status(), PlotJobProcessing);
    EXPECT_EQ(a->priority(), 0);
    EXPECT_EQ(b->priority(), 1);
    EXPECT_EQ(c->priority(), 2);
    EXPECT_EQ(blocker->priority(), -1);
    EXPECT_EQ(blocker->progress(), 1.0);

    device->open(3);
    ASSERT_TRUE(waitFor([&] { return c->isDone(); }));
    EXPECT_EQ(device->started(), names({"blocker", "a", "b", "c"}));
    for (const PlotJobImplPtr& j : {a, b, c}) {
        EXPECT_EQ(j->status(), PlotJobFinished);
        EXPECT_EQ(j->priority(), -1);
        EXPECT_TRUE(j->endDateTime() >= j->startDateTime());
    }
}

// A blocker runs, then a paused job "a" and a waiting job "b"; once the
// blocker is through, the worker holds "a".
class PlotQueueHeld : public PlotQueue
{
protected:
    void holdPausedJob()
    {
        blocker = startBlocker();
        a = makeJob(QStringLiteral("a"));
        b = makeJob(QStringLiteral("b"));
        device->enqueue(a);
        device->enqueue(b);
        a->pause();
        ASSERT_EQ(a->status(), PlotJobPaused);
        device->open();
        // The worker has taken the paused job once b moved up to place 1.
        ASSERT_TRUE(waitFor([&] { return b->priority() == 1; }));
    }
    PlotJobImplPtr blocker;
    PlotJobImplPtr a;
    PlotJobImplPtr b;
};

TEST_F(PlotQueueHeld, PausedHeadJobHoldsTheQueueUntilContinued)
{
    ASSERT_NO_FATAL_FAILURE(holdPausedJob());
    device->open(2);
    EXPECT_EQ(a->status(), PlotJobPaused);
    EXPECT_EQ(b->status(), PlotJobWaiting);
    EXPECT_EQ(device->started(), names({"blocker"}));
    // Held by the worker, the job is no longer a waiting one.
    EXPECT_EQ(device->waitingJobCount(), 1);

    a->continuee();
    ASSERT_TRUE(waitFor([&] { return b->isDone(); }));
    EXPECT_EQ(a->status(), PlotJobFinished);
    EXPECT_EQ(device->started(), names({"blocker", "a", "b"}));
}

TEST_F(PlotQueue, CancelOfWaitingPausedAndRunningJobs)
{
    PlotJobImplPtr running = startBlocker();
    PlotJobImplPtr held = makeJob(QStringLiteral("held"));
    PlotJobImplPtr w1 = makeJob(QStringLiteral("w1"));
    PlotJobImplPtr w2 = makeJob(QStringLiteral("w2"));
    PlotJobImplPtr w3 = makeJob(QStringLiteral("w3"));
    for (const PlotJobImplPtr& j : {held, w1, w2, w3})
        device->enqueue(j);

    // A waiting job leaves the list at once; the ones behind keep their numbers.
    w2->cancel();
    EXPECT_EQ(w2->status(), PlotJobCancelled);
    EXPECT_EQ(w2->priority(), -1);
    EXPECT_EQ(w3->priority(), 4);
    EXPECT_EQ(device->waitingJobCount(), 3);

    // The running job ends when its device sees the request.
    held->pause();
    running->cancel();
    ASSERT_TRUE(waitFor([&] { return running->isDone(); }));
    EXPECT_EQ(running->status(), PlotJobCancelled);
    EXPECT_FALSE(running->endDateTime().isValid());

    // The paused job is now held by the worker; cancel takes effect at once.
    ASSERT_TRUE(waitFor([&] { return w1->priority() == 1; }));
    EXPECT_EQ(w3->priority(), 2);
    held->cancel();
    ASSERT_TRUE(waitFor([&] { return held->isDone(); }));
    EXPECT_EQ(held->status(), PlotJobCancelled);

    device->open(2);
    ASSERT_TRUE(waitFor([&] { return w3->isDone(); }));
    EXPECT_EQ(device->started(), names({"blocker", "w1", "w3"}));
    EXPECT_EQ(w1->status(), PlotJobFinished);
}

TEST_F(PlotQueueHeld, CancelBeforeContinueIsSeenFirst)
{
    ASSERT_NO_FATAL_FAILURE(holdPausedJob());
    device->open();
    // Cancel and continue in one go: the worker must not start the job.
    std::atomic<bool> started{false};
    QObject::connect(a.get(), &AbstractPlotJob::priorityChanged, a.get(),
                     [&](int p) { if (p == 0) started = true; }, Qt::DirectConnection);
    a->cancel();
    a->continuee();
    ASSERT_TRUE(waitFor([&] { return b->isDone(); }));
    EXPECT_EQ(a->status(), PlotJobCancelled);
    EXPECT_FALSE(started);
    EXPECT_EQ(device->started(), names({"blocker", "b"}));
}

TEST_F(PlotQueue, PriorityChangesReorderWaitingJobs)
{
    PlotJobImplPtr blocker = startBlocker();
    PlotJobImplPtr a = makeJob(QStringLiteral("a"));
    PlotJobImplPtr b = makeJob(QStringLiteral("b"));
    PlotJobImplPtr c = makeJob(QStringLiteral("c"));
    for (const PlotJobImplPtr& j : {a, b, c})
        device->enqueue(j);
    std::atomic<int> renumbered{0};
    QObject::connect(queue.get(), &PlotJobQueue::jobsPriorityChanged, queue.get(), [&] { ++renumbered; },
                     Qt::DirectConnection);

    struct Move { PlotJobImplPtr job; int delta; int answer; int a; int b; int c; };
    const Move moves[] = {
        {b, -1, 1, 2, 1, 3},   // b a c
        {b, 5, 3, 1, 3, 2},    // a c b
        {b, -100, 1, 2, 1, 3}, // b a c
        {a, 100, 3, 3, 1, 2},  // b c a
        {c, 0, 2, 3, 1, 2},    // unchanged, still renumbered
        {c, -1, 1, 3, 2, 1},   // c b a
    };
    int expectedSignals = 0;
    for (const Move& m : moves) {
        EXPECT_EQ(m.job->changePriority(m.delta), m.answer) << m.job->name().toStdString() << m.delta;
        EXPECT_EQ(renumbered, ++expectedSignals);
        EXPECT_EQ(a->priority(), m.a);
        EXPECT_EQ(b->priority(), m.b);
        EXPECT_EQ(c->priority(), m.c);
    }
    // A job that is being processed does not move.
    EXPECT_EQ(blocker->changePriority(-1), 0);

    // A job of another queue is refused without renumbering anything.
    boost::shared_ptr<PlotJobQueue> otherQueue(new PlotJobQueue);
    boost::shared_ptr<ZanTest::GateDevice> other(new ZanTest::GateDevice(QStringLiteral("other"), otherQueue));
    PlotJobImplPtr foreign = makeJob(QStringLiteral("foreign"), other);
    const int before = renumbered;
    EXPECT_EQ(queue->changeJobPriority(foreign.get(), 1), -1);
    EXPECT_EQ(renumbered, before);

    device->open(4);
    ASSERT_TRUE(waitFor([&] { return a->isDone(); }));
    EXPECT_EQ(device->started(), names({"blocker", "c", "b", "a"}));
}

TEST_F(PlotQueue, FailedJobsEndInErrorAndTheQueueGoesOn)
{
    struct Case { const char* name; const char* error; };
    const Case cases[] = {
        {"fail", "paper jam"},
        {"fail-silent", "Unknown Error"},
        {"odd", "Unexpected plot job status"},
        {"throw", "Invalid Operation ✓"},
        {"throw-empty", "Unknown Error"},
    };
    QList<PlotJobImplPtr> jobs;
    for (const Case& c : cases)
        jobs << makeJob(QString::fromUtf8(c.name));
    jobs << makeJob(QStringLiteral("fine"));
    for (const PlotJobImplPtr& j : jobs)
        device->enqueue(j);
    device->open(int(jobs.size()));
    ASSERT_TRUE(waitFor([&] { return jobs.last()->isDone(); }));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(jobs.at(i)->status(), PlotJobError) << cases[i].name;
        EXPECT_EQ(jobs.at(i)->errorMessage(), QString::fromUtf8(cases[i].error)) << cases[i].name;
        EXPECT_TRUE(jobs.at(i)->endDateTime().isValid()) << cases[i].name;
    }
    EXPECT_EQ(jobs.last()->status(), PlotJobFinished);
    EXPECT_EQ(device->started().size(), jobs.size());
}

TEST_F(PlotQueue, JobCancelledBeforeItsTurnIsNeverProcessed)
{
    PlotJobImplPtr blocker = startBlocker();
    PlotJobImplPtr a = makeJob(QStringLiteral("a"));
    device->enqueue(a);
    a->cancel();
    device->open(2);
    ASSERT_TRUE(waitFor([&] { return !queue->isRunning(); }));
    EXPECT_EQ(a->status(), PlotJobCancelled);
    EXPECT_EQ(device->started(), names({"blocker"}));
}

TEST_F(PlotQueue, SignalsWhenEmptyAndRestarts)
{
    std::atomic<int> queueDone{0};
    std::atomic<int> deviceDone{0};
    QObject::connect(queue.get(), &PlotJobQueue::allJobDone, queue.get(), [&] { ++queueDone; }, Qt::DirectConnection);
    QObject::connect(device.get(), &PlotDevice::allJobDone, device.get(), [&] { ++deviceDone; }, Qt::DirectConnection);
    // What a manager does: hear of it in the GUI thread.
    int heardInGui = 0;
    QObject guiContext;
    QObject::connect(device.get(), &PlotDevice::allJobDone, &guiContext, [&] { ++heardInGui; });

    PlotJobImplPtr a = makeJob(QStringLiteral("a"));
    PlotJobImplPtr b = makeJob(QStringLiteral("b"));
    device->enqueue(a);
    device->enqueue(b);
    device->open(2);
    ASSERT_TRUE(waitFor([&] { return heardInGui == 1; }));
    EXPECT_EQ(queueDone, 1);
    EXPECT_EQ(deviceDone, 1);
    EXPECT_TRUE(b->isDone());

    // Right after the signal the thread may still be ending; the next job
    // restarts it without a long wait.
    PlotJobImplPtr c = makeJob(QStringLiteral("c"));
    device->enqueue(c);
    device->open();
    ASSERT_TRUE(waitFor([&] { return c->isDone() && heardInGui == 2; }));
    EXPECT_EQ(queueDone, 2);
    EXPECT_EQ(device->started(), names({"a", "b", "c"}));
}

TEST_F(PlotQueue, JobEnqueuedFromTheEndingWorkerIsRun)
{
    PlotJobImplPtr again = makeJob(QStringLiteral("again"));
    std::atomic<int> done{0};
    QObject::connect(queue.get(), &PlotJobQueue::allJobDone, queue.get(), [&] {
        if (done++ == 0)
            device->enqueue(again);
    }, Qt::DirectConnection);
    PlotJobImplPtr first = makeJob(QStringLiteral("first"));
    device->enqueue(first);
    device->open(2);
    ASSERT_TRUE(waitFor([&] { return done == 2; }));
    EXPECT_EQ(again->status(), PlotJobFinished);
    EXPECT_EQ(device->started(), names({"first", "again"}));
}

TEST_F(PlotQueue, CountsWaitingJobsPerDevice)
{
    // Devices may share one queue (the network devices do).
    boost::shared_ptr<ZanTest::GateDevice> second(new ZanTest::GateDevice(QStringLiteral("second"), queue));
    PlotJobImplPtr blocker = startBlocker();
    device->enqueue(makeJob(QStringLiteral("a")));
    second->enqueue(makeJob(QStringLiteral("b"), second));
    second->enqueue(makeJob(QStringLiteral("c"), second));
    EXPECT_EQ(device->waitingJobCount(), 1);
    EXPECT_EQ(second->waitingJobCount(), 2);
    EXPECT_EQ(queue->waitingJobCount(nullptr), 3);
    second->open(2);
    device->open(2);
    ASSERT_TRUE(waitFor([&] { return !queue->isRunning(); }));
    EXPECT_EQ(queue->waitingJobCount(nullptr), 0);
    EXPECT_EQ(second->started(), names({"b", "c"}));
}

TEST_F(PlotQueue, WorkerMayHoldTheLastReference)
{
    // The host lets go of everything while the job runs: the job, its
    // device and the queue must go away cleanly, outside the worker.
    boost::shared_ptr<PlotJobQueue> ownQueue(new PlotJobQueue);
    boost::shared_ptr<ZanTest::GateDevice> ownDevice(new ZanTest::GateDevice(QStringLiteral("own"), ownQueue));
    boost::weak_ptr<PlotJobQueue> watched = ownQueue;
    ZanTest::GateDevice* gate = ownDevice.get();
    ownDevice->enqueue(makeJob(QStringLiteral("last"), ownDevice));
    ASSERT_TRUE(gate->waitEntered());
    ownQueue.reset();
    ownDevice.reset();
    EXPECT_FALSE(watched.expired());
    gate->open();
    EXPECT_TRUE(waitFor([&] { return watched.expired(); }));
}

TEST_F(PlotQueue, GuiThreadFollowsWorkerChangesInOrder)
{
    // As a job table does: receivers in the GUI thread, so every change
    // made by the worker arrives queued, in the order it was made.
    QObject table;
    QStringList seen;
    QThread* gui = QThread::currentThread();
    bool allInGui = true;
    PlotJobImplPtr job = makeJob(QStringLiteral("followed"));
    QObject::connect(job.get(), &AbstractPlotJob::statusChanged, &table, [&](const QString&) {
        allInGui = allInGui && QThread::currentThread() == gui;
        seen << QStringLiteral("status");
    });
    QObject::connect(job.get(), &AbstractPlotJob::progressChanged, &table,
                     [&](double p) { seen << QStringLiteral("progress %1").arg(p); });
    QObject::connect(job.get(), &AbstractPlotJob::priorityChanged, &table,
                     [&](int p) { seen << QStringLiteral("priority %1").arg(p); });
    device->enqueue(job);
    device->open();
    ASSERT_TRUE(waitFor([&] { return seen.size() == 7; }));
    EXPECT_TRUE(allInGui);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("priority 1"), QStringLiteral("priority 0"), QStringLiteral("status"),
                                 QStringLiteral("progress 0.5"), QStringLiteral("progress 1"),
                                 QStringLiteral("priority -1"), QStringLiteral("status")}));
    EXPECT_EQ(job->status(), PlotJobFinished);
}

// The queues of the process stopped, as a host does at exit; started again
// before the jobs are let through at the end.
class PlotQueueStopped : public PlotQueueHeld
{
protected:
    void TearDown() override
    {
        PlotJobQueue::setAllStopped(false);
        PlotQueueHeld::TearDown();
    }
};

TEST_F(PlotQueueStopped, OnlyTheJobUnderWayGoesOnAndTheOthersWaitForTheirCancel)
{
    PlotJobImplPtr running = startBlocker();
    PlotJobImplPtr w1 = makeJob(QStringLiteral("w1"));
    PlotJobImplPtr w2 = makeJob(QStringLiteral("w2"));
    device->enqueue(w1);
    device->enqueue(w2);
    PlotJobQueue::setAllStopped(true);

    // One that comes now never waits.
    PlotJobImplPtr late = makeJob(QStringLiteral("late"));
    EXPECT_FALSE(device->enqueue(late));
    EXPECT_EQ(late->status(), PlotJobCancelled);
    EXPECT_EQ(device->waitingJobCount(), 2);

    device->open(3);
    ASSERT_TRUE(waitFor([&] { return running->isDone(); }));
    EXPECT_EQ(running->status(), PlotJobFinished);
    // Room for the worker to go wrong: it starts nothing.
    QThread::msleep(200);
    EXPECT_EQ(device->started(), names({"blocker"}));
    for (const PlotJobImplPtr& j : {w1, w2})
        EXPECT_EQ(j->status(), PlotJobWaiting) << j->name().toStdString();
    EXPECT_TRUE(queue->isRunning());

    // Cancelled, they end at once; with nothing left the worker ends.
    w1->cancel();
    w2->cancel();
    EXPECT_EQ(w1->status(), PlotJobCancelled);
    EXPECT_EQ(w2->status(), PlotJobCancelled);
    EXPECT_TRUE(waitFor([&] { return !queue->isRunning(); }));
    EXPECT_EQ(device->started(), names({"blocker"}));
}

TEST_F(PlotQueueStopped, APausedJobTheWorkerHoldsGoesBackToTheHeadOfTheLine)
{
    ASSERT_NO_FATAL_FAILURE(holdPausedJob());
    EXPECT_EQ(device->waitingJobCount(), 1);
    PlotJobQueue::setAllStopped(true);
    // Within the worker's next look; continued, it is still not started.
    ASSERT_TRUE(waitFor([&] { return device->waitingJobCount() == 2; }));
    a->continuee();
    EXPECT_EQ(a->priority(), 1);
    EXPECT_EQ(b->priority(), 2);
    device->open(2);
    QThread::msleep(200);
    EXPECT_EQ(device->started(), names({"blocker"}));
    a->cancel();
    b->cancel();
    EXPECT_EQ(a->status(), PlotJobCancelled);
    EXPECT_EQ(b->status(), PlotJobCancelled);
    EXPECT_TRUE(waitFor([&] { return !queue->isRunning(); }));
}
