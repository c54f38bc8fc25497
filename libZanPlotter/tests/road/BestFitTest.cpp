/*
 * Tests how the plotter manager picks a configured plotter for a wanted paper, builds device
 * records from configurations, and saves configurations while others read them or when the
 * credential store refuses. Paper fit comes first, then the number of waiting jobs, then list
 * order, so the fixture records that order and can load a plotter with jobs that wait behind a
 * paused one. Engine, manager and credential store are shared by the tests: what a test holds or
 * changes there has to be released or put back before the next one.
 */
#include "RoadFixture.h"

#include "CredentialStore.h"
#include "LogCapture.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <atomic>
#include <thread>
#include <vector>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace RoadTest;

namespace {

// Expected winners are worked out from m_order rather than from an assumed order of names, because
// ties between fitting plotters are settled by the order of the configurations.
class BestFit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine());
        m_manager = manager();
        for (const PlotterConfig& config : m_manager->plotterConfigs()) {
            if (config.model == kFitModel)
                m_order << config.name;
        }
        // The tests look up FitSheetA, FitSheetB, FitSheetNear and FitRoll in this list. A missing
        // name would give index -1 and pass for the earliest plotter, so the size is checked
        // first.
        ASSERT_EQ(m_order.size(), 4);
    }

    void TearDown() override
    {
        // The whole list is cancelled before any job is awaited, so jobs queued behind a paused
        // head are cancelled too instead of being left to run in turn.
        for (const AbstractPlotJobPtr& job : m_held)
            job->cancel();
        for (const AbstractPlotJobPtr& job : m_held)
            EXPECT_TRUE(waitDone(job));
        // Tests may narrow the capabilities of the shared engine, so all bits are set again here.
        engine()->setCapablities(0xFFFFFFFFu);
    }

    // Brand and model are fixed to the fit group, which leaves paper, load and list order to
    // decide.
    QString best(const PlotPaperInfo& wanted, bool& deviceFound, bool& paperFound)
    {
        return m_manager->bestDeviceInfo(kGenericBrand, kFitModel, wanted, deviceFound, paperFound).name;
    }

    // Keeps `count` jobs or more waiting on the plotter (up to one more
    // when its worker has not taken the first, paused job yet).
    void makeBusy(const QString& plotter, int count)
    {
        Job job;
        job.device = plotterDevice(plotter);
        bool found = false;
        // The job takes the plotter's own configured paper, so the same helper can load any
        // plotter of the group.
        job.paper = m_manager->getPlotterConfig(plotter, found).paper;
        Canvas canvas;
        canvas.paths << zigzag(4, canvas.sizeX, canvas.sizeY);
        job.canvases << canvas;
        const QString xml = jobXml(job);
        // The head stays paused, so the copies added behind it stay waiting and count as load. A
        // count of 3 gives 3 or 4 waiting jobs, a count of 0 gives 0 or 1.
        const AbstractPlotJobPtr head = holdQueue(xml);
        ASSERT_TRUE(head);
        m_held << head;
        for (int i = 0; i < count; ++i) {
            QString error;
            AbstractPlotJobPtr waiting = Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error);
            ASSERT_TRUE(waiting) << error.toStdString();
            // Held at once, so that TearDown cancels this job even if a later assertion ends the
            // test early.
            m_held << waiting;
        }
    }

    PlotDevicePlotterMgr* m_manager = nullptr;
    QStringList m_order; // the fit group in list order
    // Jobs that TearDown cancels and awaits. A paused head missing from this list would keep its
    // plotter's queue blocked for later tests.
    QList<AbstractPlotJobPtr> m_held;
};

} // namespace

// No load is put on the queues here, so paper and list order alone decide the winner.
TEST_F(BestFit, PaperRollAgainstSheetAndTolerance)
{
    // FitSheetA and FitSheetB fit the same paper equally well, so whichever is configured first
    // has to win between them.
    const QString sheetFirst = m_order.indexOf(Plotters::FitSheetA) < m_order.indexOf(Plotters::FitSheetB)
                                   ? Plotters::FitSheetA : Plotters::FitSheetB;
    const int nearIndex = m_order.indexOf(Plotters::FitSheetNear);
    const int firstSheetIndex = m_order.indexOf(sheetFirst);
    struct Case
    {
        const char* what;
        PlotPaperInfo paper;
        QStringList winners; // any of these, the first in list order
        bool paperFound;
    };
    // A negative sizeX stands for a roll, with sizeY as its width. A sizeX of 150.14 is 0.14 away
    // from the 150 of the two equal sheets, beyond the tolerance of 0.1, yet still close enough to
    // the near sheet. In the fifth case the size matches and one margin of 1.2 alone loses the
    // fit. The last case shares its 180 with the roll but has a positive sizeX, so it asks for a
    // sheet.
    const Case cases[] = {
        {"roll asks for the roll", rollPaper180(), {Plotters::FitRoll}, true},
        {"roll within 0.1", paper(-1.05, 180.08, 0.0, 1.05, 0.0, 0.92), {Plotters::FitRoll}, true},
        {"sheet: ties go to the earlier configuration",
         fitSheet(), {nearIndex < firstSheetIndex ? Plotters::FitSheetNear : sheetFirst}, true},
        {"0.14 off the sheets fits only the near one", paper(150.14, 179.86, 1.1, 0.9, 1.1, 0.9), {Plotters::FitSheetNear},
         true},
        {"a margin 0.2 off fits none", paper(150.0, 180.0, 1.2, 1.0, 1.0, 1.0), m_order, false},
        {"sheet as big as the roll's width is still no roll", paper(180.0, 180.0, 0.0, 1.0, 0.0, 1.0), m_order,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The starting values differ from what a call has to report: deviceFound must be set to
        // true, and paperFound must be cleared when nothing fits.
        bool deviceFound = false;
        bool paperFound = true;
        const QString chosen = best(c.paper, deviceFound, paperFound);
        EXPECT_TRUE(deviceFound);
        EXPECT_EQ(paperFound, c.paperFound);
        // With no fit (and no load) the first plotter of the model is named.
        const QString expected = c.paperFound ? c.winners.first() : m_order.first();
        EXPECT_EQ(chosen, expected);
    }

    // Both flags start true, so the call must clear them itself. An unknown model gives an empty
    // name, while a known model with unfitting paper still names a plotter.
    bool deviceFound = true;
    bool paperFound = true;
    EXPECT_TRUE(m_manager->bestDeviceInfo(kGenericBrand, QStringLiteral("None"), fitSheet(), deviceFound, paperFound)
                    .name.isEmpty());
    EXPECT_FALSE(deviceFound);
    EXPECT_FALSE(paperFound);
}

TEST_F(BestFit, FewestWaitingJobsWins)
{
    // Both sheets fit the paper exactly; the earlier one gets the load.
    const int a = m_order.indexOf(Plotters::FitSheetA);
    const int b = m_order.indexOf(Plotters::FitSheetB);
    const QString earlier = a < b ? Plotters::FitSheetA : Plotters::FitSheetB;
    const QString later = a < b ? Plotters::FitSheetB : Plotters::FitSheetA;
    // Clears bit 1 alone, the one for remote devices, so that the network job below is given to a
    // local plotter.
    engine()->setCapablities(0xFFFFFFFDu);
    makeBusy(earlier, 3);
    makeBusy(later, 0);
    // The near sheet fits this paper as well, so it gets the largest load to keep it out of the
    // choice. Waiting jobs are now 3 or 4 on the earlier sheet, 0 or 1 on the later one and 6 or 7
    // here.
    makeBusy(Plotters::FitSheetNear, 6);
    bool deviceFound = false;
    bool paperFound = false;
    EXPECT_EQ(best(fitSheet(), deviceFound, paperFound), later);
    EXPECT_TRUE(paperFound);

    // A network job for that brand and model lands there, on the device's paper.
    Job job;
    job.device = networkPlotter(QStringLiteral("far"), kGenericBrand, kFitModel);
    // 150.04 is within the tolerance of the sheet's 150. The redirected job must carry the
    // device's own 150.0 afterwards, not the size that was asked for.
    job.paper = paper(150.04, 180.0, 1.0, 1.0, 1.0, 1.0);
    job.canvases << Canvas();
    QString error;
    AbstractPlotJobPtr redirected = Vantrel2::instance()->addPlotJob(jobXml(job), PlotClientInfo(), error);
    ASSERT_TRUE(redirected) << error.toStdString();
    m_held << redirected;
    EXPECT_EQ(redirected->deviceInfo().name, later);
    // The job interface shows only the device, so the cast is needed to look at the job's own
    // data, where plotter name and paper must have been replaced too.
    const PlotJobImplPtr impl = boost::dynamic_pointer_cast<PlotJobImpl>(redirected);
    ASSERT_TRUE(impl);
    EXPECT_EQ(impl->jobInfo().plotterName, later);
    EXPECT_DOUBLE_EQ(impl->jobInfo().paper.sizeX, 150.0);

    // With the later one loaded more, the fitting earlier one is chosen
    // over the idle plotter whose paper does not fit.
    makeBusy(later, 4);
    EXPECT_EQ(best(fitSheet(), deviceFound, paperFound), earlier);
    EXPECT_TRUE(paperFound);
}

TEST(PlotterManager, DeviceRecordsOfTheConfigurations)
{
    ASSERT_TRUE(engine());
    PlotDevicePlotterMgr* mgr = manager();
    bool ok = false;
    const PlotDeviceInfo roll = mgr->getDeviceInfo(Plotters::Roll, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(roll.location, outputDir(Plotters::Roll));
    EXPECT_EQ(roll.type, PlotDevicePlotterType);
    EXPECT_EQ(roll.brand, kGenericBrand);
    EXPECT_EQ(roll.model, kRollModel);
    EXPECT_EQ(roll.currentPaperIndex, 0);
    // Asserted, not just expected, because first() below needs a list that is not empty.
    ASSERT_EQ(roll.papers.size(), 1);
    EXPECT_DOUBLE_EQ(roll.papers.first().sizeY, 180.0);
    // The record also carries itself as XML: a device element whose plotter child repeats name and
    // model.
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(roll.deviceXml));
    const QDomElement plotter = doc.documentElement().firstChildElement(QStringLiteral("plotter"));
    EXPECT_EQ(doc.documentElement().tagName(), QStringLiteral("device"));
    EXPECT_EQ(plotter.attribute(QStringLiteral("name")), Plotters::Roll);
    EXPECT_EQ(plotter.attribute(QStringLiteral("model")), kRollModel);

    // The location tells where the output goes: a folder for a plotter that writes files, a fixed
    // text when the user is asked for the file, host and port for TCP/IP.
    EXPECT_EQ(mgr->getDeviceInfo(Plotters::Asking, ok).location, QStringLiteral("File System"));
    EXPECT_EQ(mgr->getDeviceInfo(Plotters::TcpIp, ok).location, QStringLiteral("127.0.0.1:5188"));
    mgr->getDeviceInfo(QStringLiteral("Ghost Plotter"), ok);
    EXPECT_FALSE(ok);

    // Calibration factors from the preference; impossible ones count as none.
    PlotterConfig config = mgr->getPlotterConfig(Plotters::Roll, ok);
    bool found = false;
    const PlotterModel model = mgr->getPlotterModel(config.brand, config.model, found);
    ASSERT_TRUE(found);
    struct Case { QString preference; double x; double y; };
    // A factor is the intended length divided by the actual one: 100 / 99.5 is about 1.005. The
    // second case lacks the intended X value, and its Y values would give 100 / 50 = 2, yet 1.0 is
    // expected on both axes. An actual length of 0 and XML that does not parse also leave 1.0, and
    // none of these counts as an error.
    const Case cases[] = {
        {QStringLiteral("<preference XIntendValue=\"100\" XActualValue=\"99.5\" YIntendValue=\"100\" "
                        "YActualValue=\"100\"/>"), 100.0 / 99.5, 1.0},
        {QStringLiteral("<preference XActualValue=\"99.5\" YIntendValue=\"100\" YActualValue=\"50\"/>"), 1.0, 1.0},
        {QStringLiteral("<preference XIntendValue=\"100\" XActualValue=\"0\"/>"), 1.0, 1.0},
        {QStringLiteral("<preference"), 1.0, 1.0},
    };
    for (const Case& c : cases) {
        config.preference = c.preference;
        QString error;
        const PlotDeviceInfo info = mgr->createDeviceInfo(config, model, error);
        EXPECT_DOUBLE_EQ(info.scaleX, c.x) << c.preference.toStdString();
        EXPECT_DOUBLE_EQ(info.scaleY, c.y) << c.preference.toStdString();
        EXPECT_TRUE(error.isEmpty());
    }
    // A record is built only on the configuration's own model.
    struct Refusal { const char* label; PlotterConfig config; PlotterModel model; QString error; };
    // The brand stays the same, so the differing name alone must be enough for a refusal.
    PlotterModel otherModel = model;
    otherModel.name = QStringLiteral("Another Model");
    PlotterConfig unnamed = config;
    unnamed.name.clear();
    // The expected texts repeat brand and model as they were passed. With an empty PlotterModel
    // both parts vanish and leave three spaces in a row; the unnamed configuration leaves nothing
    // after the colon.
    const Refusal refusals[] = {
        {"another model", config, otherModel,
         QStringLiteral("plotter model %1 Another Model is not the model of plotter config %2")
             .arg(model.brand, config.name)},
        {"no model at all", config, PlotterModel(),
         QStringLiteral("plotter model   is not the model of plotter config %1").arg(config.name)},
        {"invalid configuration", unnamed, model, QStringLiteral("invalid plotter config:")},
    };
    for (const Refusal& r : refusals) {
        QString error;
        const PlotDeviceInfo info = mgr->createDeviceInfo(r.config, r.model, error);
        EXPECT_EQ(error, r.error) << r.label;
        // A refusal is seen in two ways: the error text is set and the returned record has no
        // name.
        EXPECT_TRUE(info.name.isEmpty()) << r.label;
    }
    // Listed: every configuration with a model, the dropped one not.
    QStringList names;
    for (const PlotDeviceInfo& info : mgr->deviceInfos())
        names << info.name;
    EXPECT_TRUE(names.contains(Plotters::Micro));
    EXPECT_FALSE(names.contains(QStringLiteral("Ghost Plotter")));
    EXPECT_EQ(engine()->localDeviceInfos().size(), names.size());
}

// Three threads look up and match plotters while this one saves the same configuration 20 times.
// If a save took the old entry out before the new one was in, a reader could find nothing in
// between.
TEST(PlotterManager, SavingReplacesTheConfigurationWhileOthersReadIt)
{
    ASSERT_TRUE(engine());
    PlotDevicePlotterMgr* mgr = manager();
    bool ok = false;
    PlotterConfig config = mgr->getPlotterConfig(Plotters::Micro, ok);
    ASSERT_TRUE(ok);
    const int before = mgr->plotterConfigs().size();

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            while (!stop) {
                bool found = false;
                const PlotterConfig read = mgr->getPlotterConfig(Plotters::Micro, found);
                EXPECT_TRUE(found);
                EXPECT_EQ(read.name, Plotters::Micro);
                bool device = false;
                bool fits = false;
                // The search goes through the list of configurations, so it is a second way to
                // meet a half-replaced one.
                mgr->bestDeviceInfo(kGenericBrand, kFitModel, fitSheet(), device, fits);
                EXPECT_TRUE(device);
                ++reads;
            }
        });
    }
    for (int i = 0; i < 20; ++i) {
        // sizeY runs from 100 to 119, so the 119.0 checked below can only come from the last save.
        config.paper.sizeY = 100.0 + i;
        ASSERT_TRUE(mgr->savePlotterConfig(config));
    }
    // The 20 saves may be over before the readers have done much, so more than 30 rounds are
    // awaited before they are told to stop.
    ZanTest::waitFor([&] { return reads > 30; });
    stop = true;
    // The readers use local variables by reference, so they must end before this function does.
    // The checks after the join see a state that no reader is using.
    for (std::thread& reader : readers)
        reader.join();
    // An unchanged count shows that the saves replaced the entry of that name and added none.
    EXPECT_EQ(mgr->plotterConfigs().size(), before);
    EXPECT_DOUBLE_EQ(mgr->getPlotterConfig(Plotters::Micro, ok).paper.sizeY, 119.0);
    // What was saved is what the next process reads.
    bool read = false;
    for (const PlotterConfig& stored : PlotterConfig::loadAll()) {
        if (stored.name == Plotters::Micro) {
            read = true;
            EXPECT_DOUBLE_EQ(stored.paper.sizeY, 119.0);
        }
    }
    EXPECT_TRUE(read);

    // A configuration without a model is refused and changes nothing.
    PlotterConfig orphan = config;
    orphan.model = QStringLiteral("No Such Model");
    QString error;
    EXPECT_FALSE(mgr->savePlotterConfig(orphan, error));
    EXPECT_EQ(error, QStringLiteral("attemp to save a plotter config without corresponding plotter model"));
    EXPECT_EQ(mgr->getPlotterConfig(Plotters::Micro, ok).model, config.model);
}

namespace {

// A credential store that cannot be reached.
class UnreachableStore : public CredentialStore
{
public:
    bool readSecret(const QString&, QString&, bool&, QString& error) override { return fail(error); }
    bool writeSecret(const QString&, const QString&, QString& error) override { return fail(error); }
    bool removeSecret(const QString&, QString& error) override { return fail(error); }

private:
    static bool fail(QString& error)
    {
        error = QStringLiteral("store locked");
        return false;
    }
};

} // namespace

TEST(PlotterManager, AFailedSaveKeepsTheConfigurationItWouldReplace)
{
    ASSERT_TRUE(engine());
    PlotDevicePlotterMgr* mgr = manager();
    bool ok = false;
    const PlotterConfig old = mgr->getPlotterConfig(Plotters::TcpIp, ok);
    ASSERT_TRUE(ok);
    // Two values change: the password brings the credential store into the save, and the sizeY of
    // 77 would show up if the new configuration were taken over in spite of the failure.
    PlotterConfig changed = old;
    changed.paper.sizeY = 77.0;
    changed.tcpip.password = QStringLiteral("new secret");

    // Pending events are handled before the capture starts, so that only lines from this test are
    // looked at.
    QCoreApplication::processEvents(); // lines of earlier tests
    ZanTest::LogCapture log;
    UnreachableStore store;
    CredentialStore::setInstance(&store);
    // The reason reaches the caller, not only the log.
    QString error;
    EXPECT_FALSE(mgr->savePlotterConfig(changed, error));
    // The store is a local object known to CredentialStore by its address. It is taken out right
    // after the one save, before the checks and before an assertion could leave the test.
    CredentialStore::setInstance(nullptr);
    EXPECT_EQ(error, QStringLiteral("The password of plotter \"%1\" can not be stored: store locked").arg(changed.name));

    EXPECT_DOUBLE_EQ(mgr->getPlotterConfig(Plotters::TcpIp, ok).paper.sizeY, old.paper.sizeY);
    EXPECT_TRUE(ok);
    bool onDisk = false;
    // The stored copy is checked as well: 77 here would mean that the file was written although
    // the password could not be stored.
    for (const PlotterConfig& stored : PlotterConfig::loadAll()) {
        if (stored.name == Plotters::TcpIp) {
            onDisk = true;
            EXPECT_DOUBLE_EQ(stored.paper.sizeY, old.paper.sizeY);
        }
    }
    EXPECT_TRUE(onDisk);
    EXPECT_TRUE(log.lines(LogError).contains(QStringLiteral("can not save plotter config file")));
}

TEST_F(BestFit, OnlyAllowedPlottersAreCandidates)
{
    // The service names its enabled devices: the best fit is chosen among them only.
    QList<PlotDeviceInfo> allowed;
    // Only type and name are filled in, and that is enough for the entry to match the configured
    // plotter.
    PlotDeviceInfo sheetB;
    sheetB.type = PlotDevicePlotterType;
    sheetB.name = Plotters::FitSheetB;
    allowed << sheetB;
    bool deviceFound = false;
    bool paperFound = false;
    // Without the list a tie between the sheets would go to the earliest one. With it FitSheetB
    // wins wherever it stands in the configurations.
    EXPECT_EQ(m_manager->bestDeviceInfo(kGenericBrand, kFitModel, fitSheet(), deviceFound, paperFound, &allowed).name,
              Plotters::FitSheetB);
    EXPECT_TRUE(deviceFound && paperFound);

    // The name matches a plotter but the type says printer, so the entry allows nothing and no
    // device is found.
    PlotDeviceInfo printerOfThatName = sheetB;
    printerOfThatName.type = PlotDevicePrinterType;
    const QList<PlotDeviceInfo> none = {printerOfThatName};
    EXPECT_TRUE(m_manager->bestDeviceInfo(kGenericBrand, kFitModel, fitSheet(), deviceFound, paperFound, &none)
                    .name.isEmpty());
    EXPECT_FALSE(deviceFound);

    QString error;
    const QString xml = jobXml([] {
        Job job;
        job.device = networkPlotter(Plotters::FitSheetA, kGenericBrand, kFitModel);
        job.paper = fitSheet();
        return job;
    }());
    // Without remote devices, as the service runs, the job goes to a local plotter.
    engine()->setCapablities(0xFFFFFFFDu);
    // The job names FitSheetA, which exists and fits the paper. It still gets no device, because
    // the list passed here allows no plotter; the caller gets a null job and the reason.
    EXPECT_FALSE(engine()->addPlotJob(xml, PlotClientInfo(), none, error));
    EXPECT_EQ(error, QStringLiteral("DEVICE_NOT_AVALIABLE"));
}
