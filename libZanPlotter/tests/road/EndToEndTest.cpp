/*
 * Sends whole jobs through the engine and checks what comes out: status, error text and the
 * program files, compared byte for byte with expectedPrograms for the same XML. A job goes from
 * its XML through addPlotJob to the one working device of its plotter, whose queue runs it in a
 * thread of its own; the manager drops the device once the queue is empty. Folders and devices
 * outlive a single test, so tests that check a folder clear it first. Where timing matters, a
 * paused head job holds the queue until everything is in place.
 */
#include "RoadFixture.h"

#include "LogCapture.h"
#include "PlotJobQueue.h"
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "VantrelFactory2.h"
#include "ZanCoreApplication.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLibrary>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>
#include <vector>
#include <mutex>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace RoadTest;

namespace {

class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_engine = engine();
        ASSERT_TRUE(m_engine) << Vantrel2::loadError().toStdString();
    }

    // Submits the job through the core's engine and waits for its end.
    AbstractPlotJobPtr run(const Job& job, QString* xmlOut = nullptr)
    {
        // Any end of the job counts here, an error too, so callers check the status themselves. A
        // refused submission comes back as null, which they assert on.
        const QString xml = jobXml(job);
        // Gives the caller the very XML that was submitted, to be passed on to expectedPrograms.
        if (xmlOut)
            *xmlOut = xml;
        QString error;
        AbstractPlotJobPtr submitted = Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error);
        EXPECT_TRUE(submitted) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        EXPECT_TRUE(waitDone(submitted));
        return submitted;
    }

    VantrelImpl* m_engine = nullptr;
};

// The number of points sets how much there is to plot: a few for a job that ends quickly, 1500 for
// one that can be cancelled on its way. The phase is for telling canvases of one job apart.
Canvas canvas(double sizeX, double sizeY, int points, double phase = 0.0)
{
    Canvas c;
    c.sizeX = sizeX;
    c.sizeY = sizeY;
    c.paths << zigzag(points, sizeX, sizeY, phase);
    return c;
}

} // namespace

TEST_F(EndToEnd, EntryPointsHandOutTheirOwnFactoryAndOneEngine)
{
    QLibrary library(ZanCoreApplication::pluginsDirectory().absoluteFilePath(QStringLiteral("plot/ZanPlotter")));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    QSet<VantrelFactory2*> factories;
    for (const char* entry : {"plotterplugin", "cutplugin", "markerplugin", "patternplugin"}) {
        // The entry points are looked up by name at run time, and resolve() gives null for an
        // unknown one, so the pointer is checked before it is called.
        auto function = reinterpret_cast<VantrelPluginEntry>(library.resolve(entry));
        ASSERT_TRUE(function) << entry;
        VantrelFactory2* factory = function();
        ASSERT_TRUE(factory);
        EXPECT_EQ(function(), factory) << entry << ": a later call returns the same factory";
        // A set keeps equal pointers once, so a size of 4 after the loop proves that each entry
        // point has a factory of its own.
        factories.insert(factory);
        EXPECT_EQ(factory->createManager(), Vantrel2::instance()) << entry;
    }
    EXPECT_EQ(factories.size(), 4);
    EXPECT_EQ(Vantrel2::instance(), m_engine);
    EXPECT_EQ(m_engine->deviceWidgetZanshare(), nullptr);
}

TEST_F(EndToEnd, CapabilitiesKeepLocalDevices)
{
    // Bit 0 stands for local devices and stays set whatever is asked for, so 0 is stored as 1.
    m_engine->setCapablities(0);
    EXPECT_EQ(m_engine->capablities(), 1u);
    EXPECT_FALSE(m_engine->isCapable(6));
    // With bit 0 kept, the stored value is 3. 3 & 6 is 2, so a single bit in common is enough for
    // isCapable(6).
    m_engine->setCapablities(2);
    EXPECT_TRUE(m_engine->isCapable(6));
    // Bits 1 and 2 are cleared here. Bit 0 is already set, so the value comes back unchanged, and
    // isCapable(4), which asks for bit 2, fails.
    m_engine->setCapablities(0xFFFFFFF9u);
    EXPECT_FALSE(m_engine->isCapable(4));
    EXPECT_EQ(m_engine->capablities(), 0xFFFFFFF9u);
    // The engine is shared with the other tests, so the full set is put back.
    m_engine->setCapablities(0xFFFFFFFFu);
}

TEST_F(EndToEnd, SheetJobWritesOneNumberedFilePerCanvasAsTheGeneratorWritesIt)
{
    // Numbering goes on from the files already in the folder, so it has to be empty for the names
    // to start at 001.
    clearOutput(Plotters::Sheet);
    Job job;
    job.name = QStringLiteral("sleeve pattern");
    job.device = plotterDevice(Plotters::Sheet);
    job.paper = sheetPaperA0();
    job.canvases << canvas(60, 40, 300) << canvas(70, 50, 200, 1.0);
    // Two canvases that fit side by side would be merged: keep them apart.
    job.canvases[1].sizeX = 110;
    QString xml;
    const AbstractPlotJobPtr done = run(job, &xml);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->status(), PlotJobFinished) << done->errorMessage().toStdString();
    EXPECT_DOUBLE_EQ(done->progress(), 1.0);

    // A sheet plotter gets one program per canvas, so two are expected, in the order of the
    // canvases.
    const QStringList expected = expectedPrograms(xml);
    ASSERT_EQ(expected.size(), 2);
    const QString dir = outputDir(Plotters::Sheet);
    EXPECT_EQ(fileNames(dir), (QStringList{QStringLiteral("001_sleeve_pattern.plt"),
                                           QStringLiteral("002_sleeve_pattern.plt")}));
    for (int i = 0; i < expected.size(); ++i) {
        // The fixed "00" before the number is enough for one digit: i = 0 gives 001. The space in
        // the job name has become an underscore.
        const QByteArray bytes = fileBytes(dir + QStringLiteral("/00%1_sleeve_pattern.plt").arg(i + 1));
        EXPECT_EQ(bytes, expected.at(i).toLatin1()) << "program " << i;
        // The default dialect of this model: HP-GL pen statements.
        EXPECT_TRUE(bytes.startsWith("IN;")) << bytes.left(40).toStdString();
        EXPECT_TRUE(bytes.contains("PD"));
        EXPECT_TRUE(bytes.endsWith("SP0;")) << bytes.right(40).toStdString();
    }

    // The next job's files follow the highest number in the folder.
    job.name = QStringLiteral("collar");
    // One canvas is left, so the job adds one file. The highest number in the folder is 2, which
    // makes it 003.
    job.canvases.removeLast();
    const AbstractPlotJobPtr next = run(job);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status(), PlotJobFinished);
    EXPECT_TRUE(fileNames(dir).contains(QStringLiteral("003_collar.plt")));
}

TEST_F(EndToEnd, RollJobOfABrandModelIsOneProgramOfItsGenerator)
{
    struct Case { QString plotter; QString suffix; };
    // The suffix belongs to the plotter, not to the job: the same job ends as plt on two of them
    // and as std on the third.
    const Case cases[] = {{Plotters::Roll, QStringLiteral("plt")},
                          {Plotters::Graphtec, QStringLiteral("plt")},
                          {Plotters::Micro, QStringLiteral("std")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plotter.toStdString());
        bool found = false;
        const PlotterConfig config = manager()->getPlotterConfig(c.plotter, found);
        ASSERT_TRUE(found);
        const PlotterModel model = manager()->getPlotterModel(config.brand, config.model, found);
        ASSERT_TRUE(found);
        // Checked before anything is plotted, so a model that names an unknown generator is
        // reported as such and not as a failed job.
        ASSERT_TRUE(PlotProgGen::getGenerator(model.generator)) << model.generator.toStdString();
        clearOutput(c.plotter);
        Job job;
        job.name = QStringLiteral("marker 38");
        job.device = plotterDevice(c.plotter);
        job.paper = config.paper;
        job.canvases << canvas(120, 100, 800) << canvas(80, 60, 100);
        QString xml;
        const AbstractPlotJobPtr done = run(job, &xml);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->status(), PlotJobFinished) << done->errorMessage().toStdString();
        // On a roll both canvases go into one program, so there is a single file, numbered 001.
        const QStringList expected = expectedPrograms(xml);
        ASSERT_EQ(expected.size(), 1);
        const QString name = QStringLiteral("001_marker_38.") + c.suffix;
        EXPECT_EQ(fileNames(outputDir(c.plotter)), QStringList{name});
        EXPECT_EQ(fileBytes(outputDir(c.plotter) + QLatin1Char('/') + name), expected.first().toLatin1());
    }
}

TEST_F(EndToEnd, JobNameFromOutsideStaysInsideItsFolder)
{
    clearOutput(Plotters::Roll);
    const QString dir = outputDir(Plotters::Roll);
    // The parent folder is listed before and after the job, so a file that climbed out by one
    // level would show.
    const QStringList around = fileNames(dir + QStringLiteral("/.."));
    // No device is set, so the job goes to the default of Job, which is the Roll plotter whose
    // folder is checked here.
    Job job;
    // The name mixes steps up the folder tree, both kinds of slash, a colon, a tab and the
    // character 0x01. That escape ends before the n, which is not a hex digit.
    job.name = QStringLiteral("../../evil\x01na\tme/..\\x:y");
    job.canvases << canvas(40, 30, 20);
    const AbstractPlotJobPtr done = run(job);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->status(), PlotJobFinished) << done->errorMessage().toStdString();
    const QStringList written = fileNames(dir);
    ASSERT_EQ(written.size(), 1);
    const QString name = written.first();
    EXPECT_TRUE(name.startsWith(QStringLiteral("001_"))) << name.toStdString();
    EXPECT_FALSE(name.contains(QLatin1String("..")));
    // Characters below 0x20 are control characters, and none of them may reach the file name.
    for (const QChar c : name)
        EXPECT_GE(c.unicode(), 0x20) << name.toStdString();
    EXPECT_EQ(fileNames(dir + QStringLiteral("/..")), around);
}

TEST_F(EndToEnd, CancelDuringALongJobKeepsFinishedProgramsWholeAndNothingHalfWritten)
{
    clearOutput(Plotters::Sheet);
    Job job;
    job.name = QStringLiteral("long");
    job.device = plotterDevice(Plotters::Sheet);
    job.paper = sheetPaperA0();
    for (int i = 0; i < 6; ++i)
        job.canvases << canvas(110, 80, 1500, i);
    const QString xml = jobXml(job);
    const QStringList expected = expectedPrograms(xml);
    ASSERT_EQ(expected.size(), 6);
    // The third program must be longer than four blocks, so that blocks are still to come when its
    // progress passes one half.
    ASSERT_GT(expected.at(2).size(), 4 * PlotDevicePlotter::kMaxBlockSize);

    // The queue waits until the watch below is in place.
    Job small = job;
    // A small job for the same plotter holds the queue. Without it the long job could start before
    // the progress signal is connected, and the programs would be miscounted.
    small.canvases = {canvas(20, 20, 4)};
    const AbstractPlotJobPtr blocker = holdQueue(jobXml(small));
    ASSERT_TRUE(blocker);
    clearOutput(Plotters::Sheet); // copies that ran out before they were paused
    QString error;
    const AbstractPlotJobPtr submitted = Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error);
    ASSERT_TRUE(submitted) << error.toStdString();
    // In the queue's thread: cancel halfway through the third program.
    std::atomic<int> program{0};
    // Used only inside the lambda, which runs in the queue's thread.
    double last = 0.0;
    // The raw pointer avoids a cycle: a shared pointer captured by a connection of the job itself
    // would keep that job alive.
    AbstractPlotJob* raw = submitted.get();
    // Progress starts again for each program, so a falling value marks the next one: 0.4, 1.0, 0.2
    // raises the counter to 1. Counted from 0, the third program is number 2. The direct
    // connection runs the lambda in the emitting thread, so cancel() is called while that program
    // is still being written.
    QObject::connect(raw, &AbstractPlotJob::progressChanged, raw, [raw, &program, &last](double value) {
        if (value < last)
            ++program;
        last = value;
        if (program == 2 && value > 0.5)
            raw->cancel();
    }, Qt::DirectConnection);
    // Cancelling the head frees the queue, and the long job starts with the watch in place.
    blocker->cancel();
    ASSERT_TRUE(waitDone(submitted));
    EXPECT_EQ(blocker->status(), PlotJobCancelled);
    EXPECT_EQ(submitted->status(), PlotJobCancelled);

    const QString dir = outputDir(Plotters::Sheet);
    // The two finished programs stay, the third leaves no file although it was more than half
    // done, and the last three never get one.
    EXPECT_EQ(fileNames(dir), (QStringList{QStringLiteral("001_long.plt"), QStringLiteral("002_long.plt")}));
    EXPECT_EQ(fileBytes(dir + QStringLiteral("/001_long.plt")), expected.at(0).toLatin1());
    EXPECT_EQ(fileBytes(dir + QStringLiteral("/002_long.plt")), expected.at(1).toLatin1());
}

TEST_F(EndToEnd, JobStatusesOfTheDevice)
{
    struct Case { const char* what; Job job; PlotJobStatus status; QString error; };
    Job tcpip;
    tcpip.device = plotterDevice(Plotters::TcpIp);
    tcpip.canvases << canvas(20, 20, 5);
    Job margins;
    // A roll 10 wide with margins of 5 and 5 has 10 - 5 - 5 = 0 left to plot on.
    margins.paper = paper(-1.0, 10.0, 0.0, 5.0, 0.0, 5.0);
    margins.canvases << canvas(20, 8, 5);
    // The same lack of canvases ends in two ways. A sheet job without canvases has no program to
    // write and simply finishes, while a roll job still asks for its one program, which cannot be
    // made from an empty graph.
    Job emptySheet;
    emptySheet.device = plotterDevice(Plotters::Sheet);
    emptySheet.paper = sheetPaperA0();
    Job emptyRoll;
    const Case cases[] = {
        {"no port for TCP/IP", tcpip, PlotJobError, QStringLiteral("Cannot Create Plot Port")},
        {"margins eat the paper", margins, PlotJobError, QStringLiteral("Margin Bottom or Top Too Large")},
        {"no canvas on a sheet", emptySheet, PlotJobFinished, QString()},
        {"no canvas on a roll", emptyRoll, PlotJobError, QStringLiteral("Plot program generation error:graph is empty")},
    };
    // The TCP/IP job itself only says that no port could be created. The reason is written to the
    // log, so the capture has to start before the jobs run.
    ZanTest::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AbstractPlotJobPtr done = run(c.job);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->status(), c.status);
        EXPECT_EQ(done->errorMessage(), c.error);
    }
    EXPECT_TRUE(log.lines(LogError).contains(QStringLiteral("unknown plot port type")));
}

TEST_F(EndToEnd, SaveDialogChoosesTheFileOnTheGuiThreadOnly)
{
    const QString dir = ZanTest::sandboxDir() + QStringLiteral("/chosen");
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    const QString chosen = dir + QStringLiteral("/front.plt");
    Job job;
    job.name = QStringLiteral("front");
    job.device = plotterDevice(Plotters::Asking);
    job.canvases << canvas(40, 30, 10);
    const QString xml = jobXml(job);

    // Answer the dialog as a user would, or cancel it.
    QString proposed;
    bool accept = true;
    // addPlotJob does not return while the modal dialog is open. The timer fires inside the
    // dialog's own event loop and answers it there, so it must be started before the job is added.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The timer also fires when no file dialog is open, and then there is nothing to answer.
        if (!dialog)
            return;
        // The proposed name is read first, because selectFile() below replaces the selection.
        proposed = dialog->selectedFiles().value(0);
        if (accept) {
            dialog->selectFile(chosen);
            // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the
            // call through the base class still runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();
        } else {
            dialog->reject();
        }
    });
    answer.start(20);
    QString error;
    AbstractPlotJobPtr submitted = Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error);
    ASSERT_TRUE(submitted) << error.toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("front.plt"))) << proposed.toStdString();
    ASSERT_TRUE(waitDone(submitted));
    EXPECT_EQ(submitted->status(), PlotJobFinished) << submitted->errorMessage().toStdString();
    EXPECT_EQ(fileNames(dir), QStringList{QStringLiteral("front.plt")});
    // value(0) gives an empty string if there is no program, so the comparison fails instead of
    // reading past the end of the list.
    EXPECT_EQ(fileBytes(chosen), expectedPrograms(xml).value(0).toLatin1());

    accept = false;
    error.clear();
    // A dialog that is turned down yields no job at all, only a null pointer and the error text,
    // so there is nothing to wait for.
    EXPECT_FALSE(Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error));
    EXPECT_EQ(error, QStringLiteral("cancelled"));
    answer.stop();

    // No dialog from a thread of the job service: nobody could answer it.
    ZanTest::LogCapture log;
    QString threadError;
    AbstractPlotJobPtr fromThread;
    // The GUI thread stands in join() and handles no events meanwhile. The call has to be refused
    // and return by itself, as waiting for a dialog would block both threads.
    std::thread worker([&] {
        fromThread = Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), threadError);
    });
    worker.join();
    EXPECT_FALSE(fromThread);
    EXPECT_EQ(threadError, QStringLiteral("cancelled"));
    EXPECT_TRUE(log.lines(LogError).contains(
        QStringLiteral("save dialog for plotter Asking Plotter refused outside the GUI thread")));
}

TEST_F(EndToEnd, JobsFromServiceThreadsRunAndTheirDeviceGoesWhenDone)
{
    clearOutput(Plotters::Roll);
    Job job;
    job.canvases << canvas(30, 20, 30);
    const QString xml = jobXml(job);
    constexpr int kThreads = 4;
    constexpr int kJobsEach = 3;
    QList<AbstractPlotJobPtr> jobs;
    std::mutex jobsMutex;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kJobsEach; ++i) {
                QString error;
                AbstractPlotJobPtr added = Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error);
                // The lock is taken after the job has been added and guards only the list, so the
                // addPlotJob calls of the four threads can overlap.
                std::lock_guard<std::mutex> lock(jobsMutex);
                jobs << added;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Refused jobs are in the list as null pointers, so this count only shows that each call
    // returned; the loop below checks the jobs themselves.
    ASSERT_EQ(jobs.size(), kThreads * kJobsEach);
    for (const AbstractPlotJobPtr& added : jobs) {
        ASSERT_TRUE(added);
        ASSERT_TRUE(waitDone(added));
        EXPECT_EQ(added->status(), PlotJobFinished);
    }
    // All 12 jobs have the same name and differ only in their number. A number given out twice
    // would overwrite a file and leave fewer than 12.
    EXPECT_EQ(fileNames(outputDir(Plotters::Roll)).size(), kThreads * kJobsEach);
    // The queue ran empty: the manager lets the device go.
    EXPECT_TRUE(ZanTest::waitFor([] { return !manager()->getWorkingDevice(Plotters::Roll); }));
}

TEST_F(EndToEnd, OneDevicePerPlotterWhileItHasJobs)
{
    clearOutput(Plotters::Roll);
    Job job;
    job.canvases << canvas(30, 20, 10);
    const QString xml = jobXml(job);
    const AbstractPlotJobPtr head = holdQueue(xml);
    ASSERT_TRUE(head);
    clearOutput(Plotters::Roll); // copies that ran out before they were paused
    QString error;
    const AbstractPlotJobPtr second = Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error);
    ASSERT_TRUE(second) << error.toStdString();
    const PlotJobImplPtr headImpl = boost::dynamic_pointer_cast<PlotJobImpl>(head);
    const PlotJobImplPtr secondImpl = boost::dynamic_pointer_cast<PlotJobImpl>(second);
    ASSERT_TRUE(headImpl && secondImpl);
    // Both jobs were queued while the head was paused, so they must share one device and with it
    // one queue.
    EXPECT_EQ(headImpl->device(), secondImpl->device());
    EXPECT_EQ(second->status(), PlotJobWaiting);
    // Until here the second job could not start; now the two run one after the other.
    head->continuee();
    ASSERT_TRUE(waitDone(head));
    ASSERT_TRUE(waitDone(second));
    EXPECT_EQ(second->status(), PlotJobFinished);
    // The queue ran empty and the device went: the next job gets a new one.
    ASSERT_TRUE(ZanTest::waitFor([] { return !manager()->getWorkingDevice(Plotters::Roll); }));
    const AbstractPlotJobPtr third = Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error);
    ASSERT_TRUE(third) << error.toStdString();
    EXPECT_NE(boost::dynamic_pointer_cast<PlotJobImpl>(third)->device(), headImpl->device());
    ASSERT_TRUE(waitDone(third));
    // Head, second and third make three files, because the folder was cleared once the head was
    // held.
    EXPECT_EQ(fileNames(outputDir(Plotters::Roll)).size(), 3);
}

TEST_F(EndToEnd, CutterProgramsTakeTheirAutoSaveFolderFromTheSettings)
{
    ZanCoreApplication* app = ZanCoreApplication::instance();
    const QString shortName = app->applicationShortName();
    const QString folder = ZanTest::sandboxDir() + QStringLiteral("/auto-saved");
    QDir(folder).removeRecursively();
    {
        // The inner block ends the QSettings object, so its values are written out before the job
        // is added.
        QSettings settings;
        settings.setValue(QStringLiteral("auto_save"), true);
        settings.setValue(QStringLiteral("auto_save_dir"), folder);
    }
    // Any letter case of "Cut" in the program's short name.
    app->setApplicationShortName(QStringLiteral("ZanCUTroom"));
    Job job;
    job.name = QStringLiteral("no dialog");
    job.device = plotterDevice(Plotters::Asking);
    job.canvases << canvas(30, 20, 10);
    QString error;
    // This plotter normally asks for a file, and no timer answers a dialog here. The job can only
    // go through if the folder from the settings is used instead.
    const AbstractPlotJobPtr done = Vantrel2::instance()->addPlotJob(jobXml(job), PlotClientInfo(), error);
    // Name and settings are put back before the first assertion that could leave the test, so a
    // failure here does not change later tests.
    app->setApplicationShortName(shortName);
    QSettings().remove(QStringLiteral("auto_save"));
    QSettings().remove(QStringLiteral("auto_save_dir"));
    ASSERT_TRUE(done) << error.toStdString();
    ASSERT_TRUE(waitDone(done));
    EXPECT_EQ(done->status(), PlotJobFinished) << done->errorMessage().toStdString();
    // In the automatic folder the file gets a number like any other plotter output, unlike a file
    // chosen in the dialog.
    EXPECT_EQ(fileNames(folder), QStringList{QStringLiteral("001_no_dialog.plt")});
    // Its device keeps the settings' folder until its queue runs empty.
    EXPECT_TRUE(ZanTest::waitFor([] { return !manager()->getWorkingDevice(Plotters::Asking); }));
}

TEST_F(EndToEnd, AJobQueuedBeforeTheEmptyQueueIsHeardKeepsItsDevice)
{
    clearOutput(Plotters::Roll);
    Job job;
    job.canvases << canvas(30, 20, 10);
    const QString xml = jobXml(job);
    // Each copy runs out before the GUI thread hears that its queue ran
    // empty: no event is processed until a copy stays paused in the queue.
    PlotJobImplPtr held;
    for (int attempt = 0; attempt < 50 && !held; ++attempt) {
        // The first copy is never paused, so at least one queue has run empty, with its news still
        // undelivered, before a later copy is held.
        const bool mayHold = attempt > 0;
        QString error;
        const PlotJobImplPtr copy =
            boost::dynamic_pointer_cast<PlotJobImpl>(Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error));
        ASSERT_TRUE(copy) << error.toStdString();
        if (mayHold)
            copy->pause();
        // pause() can come too late, when the copy has already run. Its status is then not paused,
        // the queue is waited for and the next copy is tried, up to 50 in all.
        if (copy->status() == PlotJobPaused)
            held = copy;
        else
            ASSERT_TRUE(copy->device()->jobQueue()->wait(20000));
    }
    ASSERT_TRUE(held);
    // Now the news of the earlier empty queues arrives.
    for (int hop = 0; hop < 3; ++hop)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // The news is about an earlier empty queue, while this one has a paused job again. The manager
    // must look at the present state and keep the device.
    EXPECT_EQ(manager()->getWorkingDevice(Plotters::Roll), held->device());
    QString error;
    const PlotJobImplPtr next =
        boost::dynamic_pointer_cast<PlotJobImpl>(Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error));
    ASSERT_TRUE(next) << error.toStdString();
    // Two devices of one plotter would run its jobs side by side.
    EXPECT_EQ(next->device(), held->device());
    held->continuee();
    ASSERT_TRUE(waitDone(held));
    ASSERT_TRUE(waitDone(next));
    EXPECT_EQ(next->status(), PlotJobFinished);
    // Keeping the device was right only while jobs were left; once the queue is really empty it
    // has to go as usual.
    EXPECT_TRUE(ZanTest::waitFor([] { return !manager()->getWorkingDevice(Plotters::Roll); }));
}
