// A backlog of 10,000 jobs on one device, each with its row in a live job
// table, and the program's stop: the window's thread keeps up while the
// queue works through them, and the stop leaves nothing started but the job
// under way, naming each job that waited once.
#include "JobsAtExit.h"
#include "PlotJobTableRow.h"
#include "PlotJobTableWidget.h"

#include "Device/PlotDevice.h"
#include "LogCapture.h"
#include "PlotJobImpl.h"
#include "PlotJobQueue.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace ZanSystem::Vantrel;

namespace {

constexpr int kJobs = 10000;
constexpr int kTimerMs = 100;       // ms the window's timer is set for
constexpr int kTimerLateMs = 1000;  // ms it may come late, and still be on time
constexpr int kStopMs = 2000;       // ms for the stop to have dealt with every job
constexpr int kFinishWaitMs = 5000; // ms the job under way gets to end
constexpr int kPlotMs = 2;          // ms the device takes for a job

// Plots each job in a moment; records how many it was given.
class QuickDevice : public PlotDevice
{
public:
    explicit QuickDevice(const boost::shared_ptr<PlotJobQueue>& queue)
        : PlotDevice(info(), queue)
    {
    }

    PlotJobStatus process(PlotJobImplPtr job) override
    {
        ++m_started;
        job->setProgress(0.5);
        QThread::msleep(kPlotMs);
        return PlotJobFinished;
    }

    int started() const { return m_started; }

private:
    static PlotDeviceInfo info()
    {
        PlotDeviceInfo device;
        device.name = QStringLiteral("Quick");
        device.type = PlotDevicePlotterType;
        return device;
    }

    std::atomic<int> m_started{0};
};

// The queues start jobs again for the next test.
struct QueuesRestarted
{
    ~QueuesRestarted() { PlotJobQueue::setAllStopped(false); }
};

// How late a timer set now for kTimerMs fires, in ms; -1 when it did not
// within a few seconds.
qint64 timerDelay()
{
    QElapsedTimer clock;
    clock.start();
    qint64 firedAt = -1;
    QTimer::singleShot(kTimerMs, [&] { firedAt = clock.elapsed(); });
    ZanTest::waitFor([&] { return firedAt >= 0; }, 10 * kTimerLateMs);
    return firedAt < 0 ? -1 : firedAt - kTimerMs;
}

} // namespace

TEST(BacklogStop, TheWindowKeepsUpAndAStopStartsNothingButTheJobUnderWay)
{
    QueuesRestarted restarted;
    boost::shared_ptr<PlotJobQueue> queue(new PlotJobQueue);
    boost::shared_ptr<QuickDevice> device(new QuickDevice(queue));
    PlotJobTableWidget table;
    table.setColumnCount(PlotJobTableRow::kColumnCount);
    table.resize(800, 600);
    table.show();

    QList<PlotJobImplPtr> jobs;
    jobs.reserve(kJobs);
    for (int i = 0; i < kJobs; ++i) {
        PlotJobInfo info;
        info.name = QStringLiteral("job %1").arg(i);
        PlotClientInfo client;
        client.address = QStringLiteral("10.0.0.7");
        const PlotJobImplPtr job(new PlotJobImpl(info, client, device));
        jobs.append(job);
        table.addRow(new PlotJobTableRow(job));
        device->enqueue(job);
    }

    // The queue works through the backlog, renumbering all that wait at each job.
    ASSERT_TRUE(ZanTest::waitFor([&] { return device->started() > 10; }));
    for (int look = 0; look < 3; ++look) {
        const qint64 late = timerDelay();
        EXPECT_GE(late, 0) << "the timer never fired";
        EXPECT_LT(late, kTimerLateMs) << "look " << look;
    }
    ASSERT_LT(device->started(), kJobs / 2) << "the backlog is gone before the stop";

    ZanTest::LogCapture log;
    QElapsedTimer stop;
    stop.start();
    // As the window's stop does: the engine's queues first, then the jobs.
    PlotJobQueue::setAllStopped(true);
    const int startedBefore = device->started();
    QList<AbstractPlotJobPtr> rowJobs;
    for (PlotJobTableRow* row : table.rows())
        rowJobs.append(row->plotJob());
    EXPECT_EQ(JobsAtExit::finish(rowJobs, kFinishWaitMs, kFinishWaitMs), 0);
    EXPECT_LT(stop.elapsed(), kStopMs);
    EXPECT_TRUE(PlotJobQueue::waitForAll(kFinishWaitMs));

    EXPECT_LE(device->started(), startedBefore + 1) << "only the job under way goes on";
    QHash<int, int> notPlotted;
    const QRegularExpression line(QStringLiteral("^at exit: job \"job \\d+\" from 10\\.0\\.0\\.7 "
                                                 "\\(server job (\\d+)\\) was not plotted: cancelled$"));
    for (const QString& text : log.lines()) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            ++notPlotted[match.captured(1).toInt()];
    }
    int finished = 0;
    for (const PlotJobImplPtr& job : qAsConst(jobs)) {
        ASSERT_TRUE(job->isDone()) << job->name().toStdString();
        if (job->status() == PlotJobFinished) {
            ++finished;
            EXPECT_FALSE(notPlotted.contains(job->serverJobRID())) << job->name().toStdString();
        } else {
            EXPECT_EQ(job->status(), PlotJobCancelled) << job->name().toStdString();
            EXPECT_EQ(notPlotted.value(job->serverJobRID()), 1) << job->name().toStdString();
        }
    }
    EXPECT_EQ(finished, device->started());
    EXPECT_TRUE(ZanTest::waitFor([&] { return table.rows().isEmpty(); }));
}
