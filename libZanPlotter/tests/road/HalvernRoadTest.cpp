/*
 * Sends plot jobs through the engine to an emulated controller, over a pseudo-terminal serial line
 * or a fake USB library, and compares the programs that arrive with those expectedPrograms derives
 * from the same job XML. In each test a plotter configuration is saved under a name, a job for
 * that name is added, and the emulator's record is read once the job is done. The serial tests run
 * the emulator on a thread of its own, while the USB test attaches it to the fake device.
 * Cancelling and a busy controller are covered as well.
 */
#include "RoadFixture.h"

#include "PtyLine.h"
#include "support/FakeUsb.h"
#include "support/HalvernEmulator.h"

#include <QSerialPort>

#include <atomic>
#include <cstring>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace RoadTest;
using ZanTest::HalvernEmulator;

namespace {

const QString kInkjetBrand = QStringLiteral("Inkjet");
const QString kInkjetModel = QStringLiteral("Inkjet Plotter 180");
// The rightMargin of 44 set here is what the tests later look for in the controller's user block,
// so the two values must change together.
const QString kPreference = QStringLiteral("<preference rightMargin=\"44\" paperWidth=\"1750\" Enabled1=\"true\"/>");
constexpr quint16 kVendor = 0x0471;
constexpr quint16 kProduct = 0x2201;
constexpr int kJobTimeoutMs = 60000; // ms

PlotterConfig inkjetConfig(const QString& name)
{
    PlotterConfig config;
    config.name = name;
    config.brand = kInkjetBrand;
    config.model = kInkjetModel;
    config.paper = rollPaper180();
    config.preference = kPreference;
    return config;
}

// The number of points sets how much plot data the job makes: 400 for jobs meant to run through,
// 12000 where the job has to be still sending when it is cancelled.
Job inkjetJob(const QString& plotter, int points)
{
    Job job;
    job.name = QStringLiteral("inkjet road");
    job.device = plotterDevice(plotter);
    Canvas canvas;
    canvas.sizeX = 90;
    canvas.paths << zigzag(points, canvas.sizeX, canvas.sizeY);
    job.canvases << canvas;
    return job;
}

// Reads the margin from the first bytes of the block as a float in the host's byte order, so the
// block must hold at least sizeof(float) bytes. The copy through memcpy avoids an unaligned read.
float rightMarginOf(const QByteArray& block)
{
    float margin = 0;
    std::memcpy(&margin, block.constData(), sizeof margin);
    return margin;
}

// Member order matters: the thread comes last, so the line, emulator and stop flag its lambda uses
// are built before it and destroyed after it. The destructor body runs before any member is
// destroyed, so stop is already set when the thread is torn down.
struct SerialController
{
    ZanTest::PtyLine line;
    HalvernEmulator emulator;
    std::atomic<bool> stop{false};
    ZanTest::PlotterThread thread{[this] { emulator.serve(line, stop); }};
    ~SerialController() { stop = true; }
};

PlotterConfig serialConfig(const QString& name, const ZanTest::PtyLine& line)
{
    PlotterConfig config = inkjetConfig(name);
    config.portType = PlotterConfig::PortSerial;
    config.serial.name = line.slavePath();
    config.serial.flowCtrl = QSerialPort::NoFlowControl; // the controller's frames are binary
    return config;
}

} // namespace

TEST(HalvernRoad, AnInkjetJobReachesTheControllerOverTheSerialLine)
{
    ASSERT_TRUE(engine());
    SerialController controller;
    ASSERT_TRUE(controller.line.isValid());
    const QString name = QStringLiteral("Inkjet Serial");
    ASSERT_TRUE(manager()->savePlotterConfig(serialConfig(name, controller.line)));
    const QString xml = jobXml(inkjetJob(name, 400));
    const QStringList expected = expectedPrograms(xml);
    // An empty expectation would let the comparison loop pass without comparing anything.
    ASSERT_FALSE(expected.isEmpty());

    QString error;
    const AbstractPlotJobPtr job = Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error);
    ASSERT_TRUE(job) << error.toStdString();
    EXPECT_TRUE(waitDone(job, kJobTimeoutMs));
    EXPECT_EQ(job->status(), PlotJobFinished) << job->errorMessage().toStdString();
    const QList<QByteArray> programs = controller.emulator.programs();
    // Must end the test on a mismatch, because the loop below indexes both lists with one counter.
    ASSERT_EQ(programs.size(), expected.size());
    for (int i = 0; i < programs.size(); ++i)
        EXPECT_EQ(programs[i], expected[i].toLatin1()) << "program " << i;
    // 44 is exactly representable as a float, so plain equality is enough.
    EXPECT_EQ(rightMarginOf(controller.emulator.userBlock()), 44.0f);
    EXPECT_TRUE(manager()->removePlotterConfig(name));
}

TEST(HalvernRoad, InkjetJobsReachTheControllerOverUsb)
{
    ASSERT_TRUE(engine());
    ZanTest::FakeUsb fake;
    ASSERT_TRUE(fake.isLoaded()) << "the fake libusb did not load";
    // The same vendor and product ids go into each configuration below, which is how the saved
    // plotter and the fake device are meant to meet.
    fake.addDevice(1, kVendor, kProduct);
    struct Case
    {
        const char* name;
        QString brand;
        QString model;
        bool image; // black raster rows: zero bytes in the program
    };
    const Case cases[] = {
        {"Inkjet USB", kInkjetBrand, kInkjetModel, false},
        {"Inkjet Image USB", QStringLiteral("ZAN System"), QStringLiteral("VORK-2-180/205 (Image)"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh emulator for each case, so programs() holds only what this case sent.
        HalvernEmulator emulator;
        fake.attach(&emulator);
        const QString name = QLatin1String(c.name);
        PlotterConfig config = inkjetConfig(name);
        // Only brand, model and port differ from inkjetConfig; the preference stays, so the margin
        // check at the end holds for both models.
        config.brand = c.brand;
        config.model = c.model;
        config.portType = PlotterConfig::PortUsb;
        config.usbinfo.idVendor = kVendor;
        config.usbinfo.idProduct = kProduct;
        ASSERT_TRUE(manager()->savePlotterConfig(config));
        const QString xml = c.image ? imageJobXml(name, 20) : jobXml(inkjetJob(name, 400));
        const QStringList expected = expectedPrograms(xml);
        ASSERT_FALSE(expected.isEmpty());
        if (c.image) {
            // Makes sure the image case really carries zero bytes inside the program; without them
            // it would not show that such data gets through uncut.
            ASSERT_GT(expected.first().toLatin1().indexOf('\0'), 0) << "black raster bytes are zeros";
        }

        QString error;
        const AbstractPlotJobPtr job = Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error);
        ASSERT_TRUE(job) << error.toStdString();
        EXPECT_TRUE(waitDone(job, kJobTimeoutMs));
        EXPECT_EQ(job->status(), PlotJobFinished) << job->errorMessage().toStdString();
        const QList<QByteArray> programs = emulator.programs();
        ASSERT_EQ(programs.size(), expected.size());
        for (int i = 0; i < programs.size(); ++i) {
            // The received program may be longer than the one sent, but only by zeros. With 1000
            // bytes sent and 1024 received, the first 1000 must match and all 24 left over must be
            // zero. The split uses the expected length, since an image's own zeros look just like
            // padding. A program that arrives too short fails the first comparison.
            const QByteArray sent = expected[i].toLatin1();
            EXPECT_EQ(programs[i].left(sent.size()), sent) << "program " << i;
            EXPECT_EQ(programs[i].mid(sent.size()).count('\0'), programs[i].size() - sent.size()) << "zero padding";
        }
        EXPECT_EQ(rightMarginOf(emulator.userBlock()), 44.0f);
        EXPECT_EQ(fake.openHandles(), 0);
        // The fake outlives this loop pass but the emulator does not, so it is detached before it
        // goes out of scope.
        fake.attach(nullptr);
        EXPECT_TRUE(manager()->removePlotterConfig(name));
    }
}

TEST(HalvernRoad, CancelStopsTheControllerAndControllerFaultsFailTheJob)
{
    ASSERT_TRUE(engine());
    {
        SerialController controller;
        controller.emulator.holdAfterPackets(1, 1000000); // holds the data until stopped
        const QString name = QStringLiteral("Inkjet Held");
        ASSERT_TRUE(manager()->savePlotterConfig(serialConfig(name, controller.line)));
        QString error;
        const AbstractPlotJobPtr job =
            Vantrel2::instance()->addPlotJob(jobXml(inkjetJob(name, 12000)), PlotClientInfo(), error);
        ASSERT_TRUE(job) << error.toStdString();
        // Waits for the first packet, so that the cancel hits a job that is already sending and
        // not one still being prepared.
        ASSERT_TRUE(ZanTest::waitFor([&] { return controller.emulator.packetsTaken() >= 1; }, kJobTimeoutMs));
        job->cancel();
        EXPECT_TRUE(waitDone(job, kJobTimeoutMs));
        EXPECT_EQ(job->status(), PlotJobCancelled) << job->errorMessage().toStdString();
        const QList<quint8> commands = controller.emulator.commands();
        // Command 35 is the reset that the cancel has to send to the controller; ending the job on
        // the workstation alone would not pass.
        EXPECT_TRUE(commands.contains(35)) << "the controller's work was reset";
        EXPECT_TRUE(manager()->removePlotterConfig(name));
    }
    {
        SerialController controller;
        // Set before the job is added, so the controller is already busy at the job's first
        // contact.
        controller.emulator.setBusy(true);
        const QString name = QStringLiteral("Inkjet Busy");
        ASSERT_TRUE(manager()->savePlotterConfig(serialConfig(name, controller.line)));
        QString error;
        const AbstractPlotJobPtr job =
            Vantrel2::instance()->addPlotJob(jobXml(inkjetJob(name, 400)), PlotClientInfo(), error);
        ASSERT_TRUE(job) << error.toStdString();
        EXPECT_TRUE(waitDone(job, kJobTimeoutMs));
        EXPECT_EQ(job->status(), PlotJobError);
        // Only the word is checked, so the rest of the message can change freely.
        EXPECT_TRUE(job->errorMessage().contains(QLatin1String("busy"))) << job->errorMessage().toStdString();
        EXPECT_TRUE(manager()->removePlotterConfig(name));
    }
}
