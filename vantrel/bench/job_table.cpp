// The job table in front of a real job queue with 1,000 and 10,000 jobs
// waiting: what the window's thread spends while the queue takes one job
// after another (each time renumbering all that wait), and when all the
// waiting jobs are cancelled at once, as a stop does. Both are reported
// per job: the figures at 1,000 and 10,000 jobs should be alike.
#include "PlotJobTableRow.h"
#include "PlotJobTableWidget.h"

#include "Device/PlotDevice.h"
#include "PlotJobImpl.h"
#include "PlotJobQueue.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <memory>
#include <mutex>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace ZanSystem::Vantrel;

namespace {

// A counting semaphore on standard primitives.
class Permits
{
public:
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_count;
        m_changed.notify_all();
    }
    void acquire()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_count > 0; });
        --m_count;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count = 0;
};

// Finishes one job for each permit; the job it holds keeps the others waiting.
class StepDevice : public PlotDevice
{
public:
    explicit StepDevice(const boost::shared_ptr<PlotJobQueue>& queue)
        : PlotDevice(info(), queue)
    {
    }

    PlotJobStatus process(PlotJobImplPtr job) override
    {
        m_entered.release();
        m_permits.acquire();
        return job->isCancelRequested() ? PlotJobCancelled : PlotJobFinished;
    }

    void finishOne() { m_permits.release(); }
    void waitEntered() { m_entered.acquire(); }

private:
    static PlotDeviceInfo info()
    {
        PlotDeviceInfo device;
        device.name = QStringLiteral("Bench Plotter");
        device.type = PlotDevicePlotterType;
        return device;
    }

    Permits m_permits;
    Permits m_entered;
};

// One job being processed and `count` waiting behind it, each with its row
// in a live table, as the window shows them.
class Backlog
{
public:
    explicit Backlog(int count)
        : m_queue(new PlotJobQueue)
        , m_device(new StepDevice(m_queue))
    {
        m_table.setColumnCount(PlotJobTableRow::kColumnCount);
        add();
        m_device->waitEntered();
        for (int i = 0; i < count; ++i)
            add();
        settle();
    }

    ~Backlog()
    {
        for (const PlotJobImplPtr& job : qAsConst(m_jobs))
            job->cancel();
        for (int i = 0; i < m_jobs.size(); ++i)
            m_device->finishOne();
        m_queue->wait();
        settle();
    }

    void add()
    {
        PlotJobInfo info;
        info.name = QStringLiteral("job %1").arg(m_jobs.size());
        info.rawDataSize = 4096;
        PlotClientInfo client;
        client.address = QStringLiteral("10.0.0.7");
        client.account = QStringLiteral("cutter");
        const PlotJobImplPtr job(new PlotJobImpl(info, client, m_device));
        m_jobs.append(job);
        m_table.addRow(new PlotJobTableRow(job));
        m_device->enqueue(job);
    }

    // The job being processed ends and the worker takes the next, which
    // renumbers every job still waiting; one more joins at the end.
    void step()
    {
        add();
        m_device->finishOne();
        m_device->waitEntered();
    }

    void cancelWaiting() { m_table.cancelWaitingJobs(); }

    // What the window's thread does with what came: the queued job signals,
    // the rows that left, and a look of the table's clock.
    void settle()
    {
        QCoreApplication::processEvents();
        QMetaObject::invokeMethod(&m_table, "on_sortTimer_timeout", Qt::DirectConnection);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    PlotJobTableWidget m_table;
    boost::shared_ptr<PlotJobQueue> m_queue;
    boost::shared_ptr<StepDevice> m_device;
    QList<PlotJobImplPtr> m_jobs;
};

void BM_QueueRenumbering(benchmark::State& state)
{
    const int count = int(state.range(0));
    Backlog backlog(count);
    for (auto _ : state) {
        backlog.step();
        backlog.settle();
    }
    // Each step renumbers every waiting job once.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_QueueRenumbering)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TableCancelAll(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Backlog> backlog(new Backlog(count));
        state.ResumeTiming();
        backlog->cancelWaiting();
        backlog->settle();
        state.PauseTiming();
        backlog.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TableCancelAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
