/*
 * Drives single jobs through their states by calling their setters directly, and compares the
 * stored values with the signals that come out. No test here enqueues its job, so process() is
 * never entered and each change happens in the test's own thread, in call order. The fixture only
 * supplies the device that a job is made for.
 */
#include "JobFixture.h"
#include "LogCapture.h"

#include <QSignalSpy>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

// Every signal of one job, in the order emitted.
struct SignalLog
{
    // The lambdas capture this and are connected without a context object, so they run directly in
    // the emitting thread and stay connected as long as the job lives. The log must therefore not
    // be copied or moved, and must still exist whenever the job emits.
    explicit SignalLog(PlotJobImpl* job)
    {
        QObject::connect(job, &AbstractPlotJob::progressChanged, [this](double p) { events << QStringLiteral("progress %1").arg(p); });
        QObject::connect(job, &AbstractPlotJob::priorityChanged, [this](int p) { events << QStringLiteral("priority %1").arg(p); });
        QObject::connect(job, &AbstractPlotJob::statusChanged, [this](const QString& e) { events << QStringLiteral("status [%1]").arg(e); });
    }
    QStringList events;
};

} // namespace

using PlotJob = ZanTest::JobFixture;

TEST_F(PlotJob, StartsWaitingWithItsDescription)
{
    // Taken before the job is made, so the submit time can be equal to it but not earlier.
    const QDateTime before = QDateTime::currentDateTime();
    PlotJobImplPtr job = makeJob(QStringLiteral("marker 12"));
    EXPECT_EQ(job->status(), PlotJobWaiting);
    EXPECT_EQ(job->priority(), -1);
    EXPECT_EQ(job->progress(), 0.0);
    EXPECT_FALSE(job->isCancelRequested());
    EXPECT_FALSE(job->isDone());
    EXPECT_TRUE(job->errorMessage().isEmpty());
    EXPECT_EQ(job->name(), QStringLiteral("marker 12"));
    // The fixture adds the length of the name to 40: "marker 12" has 9 characters, which gives 49.
    EXPECT_EQ(job->clientJobRID(), 49);
    EXPECT_EQ(job->rawDataSize(), 1234);
    EXPECT_EQ(job->clientInfo().account, QStringLiteral("cutter"));
    EXPECT_EQ(job->deviceInfo().name, QStringLiteral("gate"));
    EXPECT_EQ(job->device(), device);
    EXPECT_GE(job->submitDateTime(), before);
    EXPECT_FALSE(job->startDateTime().isValid());
    EXPECT_FALSE(job->endDateTime().isValid());
    EXPECT_EQ(job->parent(), nullptr);
}

TEST_F(PlotJob, ServerNumbersAreConsecutive)
{
    PlotJobImplPtr first = makeJob(QStringLiteral("a"));
    PlotJobImplPtr second = makeJob(QStringLiteral("b"));
    EXPECT_GE(first->serverJobRID(), 1);
    // Holds only while nothing else in the process takes a number between these calls.
    EXPECT_EQ(second->serverJobRID(), first->serverJobRID() + 1);
    EXPECT_EQ(PlotJobImpl::nextServerJobRID(), second->serverJobRID() + 1);
}

TEST_F(PlotJob, StatusChangesAndTheirSignals)
{
    PlotJobImplPtr job = makeJob(QStringLiteral("j"));
    SignalLog log(job.get());

    job->setStatus(PlotJobProcessing);
    // The priority comes before the status, so a receiver of statusChanged already finds the new
    // place. The brackets are empty because no error text is set.
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("priority 0"), QStringLiteral("status []")}));
    EXPECT_TRUE(job->startDateTime().isValid());
    EXPECT_EQ(job->priority(), 0);

    log.events.clear();
    job->setStatus(PlotJobProcessing); // same status: nothing
    job->pause();                      // processing cannot be paused
    job->setStatus(PlotJobPaused);
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(job->status(), PlotJobProcessing);

    job->setErrorMessage(QStringLiteral("kept"));
    EXPECT_TRUE(log.events.isEmpty()); // the text alone emits nothing
    // Emptied again because the status signal carries the error text, and the list below expects
    // empty brackets.
    job->setErrorMessage(QString());
    job->setStatus(PlotJobFinished);
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("progress 1"), QStringLiteral("priority -1"), QStringLiteral("status []")}));
    EXPECT_EQ(job->progress(), 1.0);
    EXPECT_TRUE(job->endDateTime().isValid());
    EXPECT_TRUE(job->isDone());
}

TEST_F(PlotJob, CancelledAndFailedEnds)
{
    PlotJobImplPtr cancelled = makeJob(QStringLiteral("c"));
    cancelled->setStatus(PlotJobProcessing);
    cancelled->setStatus(PlotJobCancelled);
    // A cancelled job gets no end time, unlike a finished or failed one.
    EXPECT_FALSE(cancelled->endDateTime().isValid());
    EXPECT_EQ(cancelled->priority(), -1);
    EXPECT_TRUE(cancelled->isDone());

    PlotJobImplPtr failed = makeJob(QStringLiteral("f"));
    SignalLog log(failed.get());
    failed->setStatus(PlotJobProcessing);
    // The text has to be set before the status, since the status signal hands it to the receivers.
    failed->setErrorMessage(QStringLiteral("port closed"));
    failed->setStatus(PlotJobError);
    EXPECT_EQ(log.events.last(), QStringLiteral("status [port closed]"));
    EXPECT_TRUE(failed->endDateTime().isValid());
    EXPECT_EQ(failed->errorMessage(), QStringLiteral("port closed"));
}

TEST_F(PlotJob, ProgressOnlyWhileProcessing)
{
    ZanTest::LogCapture capture;
    PlotJobImplPtr job = makeJob(QStringLiteral("p"));
    QSignalSpy progress(job.get(), &AbstractPlotJob::progressChanged);
    job->setProgress(0.5);
    EXPECT_EQ(job->progress(), 0.0);
    EXPECT_EQ(capture.lines(LogError), QStringList{QStringLiteral("try to set progress when job is not processing")});

    job->setStatus(PlotJobProcessing);
    struct Step { double in; double stored; int emitted; };
    // The emitted counts add up over the steps: 1.7 is clamped to 1.0 and emits once, 1.0 changes
    // nothing, -0.2 is clamped to 0.0 for the second signal, 0.25 gives the third, and its repeat
    // none.
    const Step steps[] = {{1.7, 1.0, 1}, {1.0, 1.0, 1}, {-0.2, 0.0, 2}, {0.25, 0.25, 3}, {0.25, 0.25, 3}};
    for (const Step& s : steps) {
        job->setProgress(s.in);
        EXPECT_EQ(job->progress(), s.stored) << s.in;
        EXPECT_EQ(progress.count(), s.emitted) << s.in;
    }
    // The signal carries the clamped value, not the 1.7 passed in.
    EXPECT_EQ(progress.at(0).at(0).toDouble(), 1.0);

    // Finishing a job that never processed keeps its progress, with the line logged.
    capture.clear();
    PlotJobImplPtr other = makeJob(QStringLiteral("q"));
    // Finishing tries to set the progress to 1 while the job is still waiting. That is refused
    // with one error line, yet the status change goes through.
    other->setStatus(PlotJobFinished);
    EXPECT_EQ(other->progress(), 0.0);
    EXPECT_EQ(other->status(), PlotJobFinished);
    EXPECT_EQ(capture.lines(LogError).size(), 1);
}

TEST_F(PlotJob, PauseAndContinueOnlyBeforeProcessing)
{
    PlotJobImplPtr job = makeJob(QStringLiteral("x"));
    QSignalSpy status(job.get(), &AbstractPlotJob::statusChanged);
    job->pause();
    EXPECT_EQ(job->status(), PlotJobPaused);
    job->pause();
    job->continuee();
    EXPECT_EQ(job->status(), PlotJobWaiting);
    // One signal for the pause and one for the continue; the second pause found the job already
    // paused.
    EXPECT_EQ(status.count(), 2);

    // A finished job is not brought back to life by the job table's buttons.
    for (PlotJobStatus end : {PlotJobFinished, PlotJobCancelled, PlotJobError}) {
        PlotJobImplPtr done = makeJob(QStringLiteral("done"));
        done->setStatus(PlotJobProcessing);
        done->setStatus(end);
        done->pause();
        done->continuee();
        EXPECT_EQ(done->status(), end);
    }
}

TEST_F(PlotJob, PriorityEmitsOnlyOnChange)
{
    PlotJobImplPtr job = makeJob(QStringLiteral("x"));
    QSignalSpy spy(job.get(), &AbstractPlotJob::priorityChanged);
    // A new job starts at -1, so 3 is a change, its repeat is not, and going back to -1 is the
    // second change.
    job->updatePriority(3);
    job->updatePriority(3);
    job->updatePriority(-1);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 3);
    EXPECT_EQ(spy.at(1).at(0).toInt(), -1);
    // Not in a queue: nothing to move, nothing to cancel there.
    EXPECT_EQ(job->changePriority(1), -1);
    // Without a queue to take the job out of, cancel leaves only the request behind and the status
    // stays as it was.
    job->cancel();
    EXPECT_TRUE(job->isCancelRequested());
    EXPECT_EQ(job->status(), PlotJobWaiting);
}
