#include "RoadFixture.h"

#include "Device/Network/PlotDeviceNetwork.h"

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace RoadTest;

namespace {

constexpr unsigned int kAll = ~0u;

PlotJobImplPtr submit(const QString& device, QString& error)
{
    Job job;
    job.device = device;
    Canvas canvas;
    canvas.paths << zigzag(4, canvas.sizeX, canvas.sizeY);
    job.canvases << canvas;
    return boost::dynamic_pointer_cast<PlotJobImpl>(Vantrel2::instance()->addPlotJob(jobXml(job), PlotClientInfo(),
                                                                                     error));
}

} // namespace

// A workstation's job that names only a device of this machine takes the
// image handling of the plotter it lands on.
TEST(Redirect, NameOnlyJobTakesItsPlotterModelsRule)
{
    ASSERT_TRUE(engine());
    engine()->setCapablities(kAll & ~VantrelImpl::RemoteDevices);
    struct Case { QString plotter; bool convertImages; bool inkjet; };
    const Case cases[] = {{Plotters::InkjetImages, false, true}, {Plotters::Roll, true, false}};
    for (const Case& c : cases) {
        QString error;
        const PlotJobImplPtr job = submit(networkPlotter(c.plotter, QString(), QString()), error);
        ASSERT_TRUE(job) << c.plotter.toStdString() << ": " << error.toStdString();
        EXPECT_EQ(job->jobInfo().plotterName, c.plotter);
        EXPECT_EQ(job->jobInfo().convertImagesToPaths, c.convertImages) << c.plotter.toStdString();
        EXPECT_EQ(job->jobInfo().isInkjetModel, c.inkjet) << c.plotter.toStdString();
        job->cancel();
        EXPECT_TRUE(ZanTest::waitFor([job] { return job->isDone(); }));
    }
    engine()->setCapablities(kAll);
}

// With remote devices allowed a network job goes to the service's device;
// with no service configured its sending fails, and says why.
TEST(Redirect, NetworkJobGoesToTheServiceWhenAllowed)
{
    ASSERT_TRUE(engine());
    engine()->setCapablities(kAll);
    QString error;
    const PlotJobImplPtr job = submit(networkPlotter(QStringLiteral("far"), kGenericBrand, kRollModel), error);
    ASSERT_TRUE(job) << error.toStdString();
    EXPECT_TRUE(boost::dynamic_pointer_cast<PlotDeviceNetwork>(job->device()));
    ASSERT_TRUE(ZanTest::waitFor([job] { return job->isDone(); }));
    EXPECT_EQ(job->status(), PlotJobError);
    EXPECT_EQ(job->errorMessage(), QStringLiteral("invalid connection settings"));
}
