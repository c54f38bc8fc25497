/*
 * Pins down how printer configurations are stored in QSettings, read back and turned into device
 * records. Saving and reading both go through the manager, which works out the size of standard
 * papers and raises margins to what the printer can do; some tests read or write the settings
 * directly to see one side alone. A flag chooses between stored configurations only and the
 * printers' own set-up as a fallback. Since the settings outlast the process, the fixture clears
 * them around each test.
 */
#include "Device/PlotDevicePrinterMgr.h"

#include "LogCapture.h"
#include "PlotLogger.h"
#include "support/PrinterSupport.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>

#include <thread>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

// The plain queue adds no margins that the tests have to reckon with; the second one is for
// watching margins being raised.
const QString kPlain = QStringLiteral("ZanPdf");
const QString kMargins = QStringLiteral("ZanPdfMargins"); // its own margins: 1 cm

class PrinterConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZAN_REQUIRE_CUPS();
        QSettings().remove(QStringLiteral("plot/printer_configs"));
    }
    void TearDown() override { QSettings().remove(QStringLiteral("plot/printer_configs")); }

    PlotDevicePrinterMgr* manager() { return PlotDevicePrinterMgr::instance(); }
};

// Builds a configuration with one margin for all four sides. The paper size stays zero, which is
// enough for standard papers; a custom paper needs it filled in by the caller.
PrinterConfig config(const QString& name, int symbol, int orientation, double margin)
{
    PrinterConfig c;
    c.name = name;
    c.paperSymbol = symbol;
    c.orientation = orientation;
    c.paperSize = QSizeF(0.0, 0.0);
    c.marginLeft = c.marginTop = c.marginRight = c.marginBottom = margin;
    return c;
}

} // namespace

TEST_F(PrinterConfigTest, StandardSizesReadBackAsOrientedLengthFirst)
{
    struct Case
    {
        int orientation;
        QSizeF size;
    };
    // Width holds the length along X, so portrait A4 reads as 29.7 by 21.0 and landscape as 21.0
    // by 29.7, the reverse of the usual way of writing them.
    for (const Case& c : {Case{QPrinter::Portrait, QSizeF(29.7, 21.0)}, Case{QPrinter::Landscape, QSizeF(21.0, 29.7)}}) {
        PrinterConfig stored = config(kPlain, QPagedPaintDevice::A4, c.orientation, 1.5);
        stored.paperSize = QSizeF(99.0, 99.0); // only Custom reads its size
        ASSERT_TRUE(manager()->savePrinterConfig(stored));
        bool found = false;
        // The last argument asks for a stored configuration only, so the answer cannot come from
        // the printer's own set-up.
        const PrinterConfig read = manager()->getPrinterConfig(kPlain, found, true);
        ASSERT_TRUE(found);
        EXPECT_EQ(read.name, kPlain);
        EXPECT_NEAR(read.paperSize.width(), c.size.width(), 1e-6) << "orientation " << c.orientation;
        EXPECT_NEAR(read.paperSize.height(), c.size.height(), 1e-6) << "orientation " << c.orientation;
        EXPECT_EQ(read.orientation, c.orientation);
        EXPECT_DOUBLE_EQ(read.marginLeft, 1.5);
    }

    PrinterConfig custom = config(kPlain, QPagedPaintDevice::Custom, QPrinter::Portrait, 1.0);
    custom.paperSize = QSizeF(50.0, 70.0);
    custom.pltFileDirectory = QStringLiteral("/tmp/plots");
    custom.usePltFileDirectory = true;
    ASSERT_TRUE(manager()->savePrinterConfig(custom));
    bool found = false;
    const PrinterConfig read = manager()->getPrinterConfig(kPlain, found, true);
    // A custom size comes back just as it was saved, without being turned for portrait as a
    // standard size is.
    EXPECT_EQ(read.paperSize, QSizeF(50.0, 70.0));
    EXPECT_EQ(read.pltFileDirectory, QStringLiteral("/tmp/plots"));
    EXPECT_TRUE(read.usePltFileDirectory);
}

TEST_F(PrinterConfigTest, MarginsAreRaisedToThePrintersOwnOnReadAndOnSave)
{
    QSettings settings;
    // Written straight into the settings, because savePrinterConfig would raise the margins first
    // and the read could not be tested alone.
    settings.setValue(QStringLiteral("plot/printer_configs/ZanPdfMargins/paperSymbol"), int(QPagedPaintDevice::A4));
    settings.setValue(QStringLiteral("plot/printer_configs/ZanPdfMargins/marginLeft"), 0.2);
    settings.setValue(QStringLiteral("plot/printer_configs/ZanPdfMargins/marginTop"), 2.5);
    settings.sync();
    bool found = false;
    PrinterConfig read = manager()->getPrinterConfig(kMargins, found, true);
    ASSERT_TRUE(found);
    // The printer's own 1 cm is a lower limit: 0.2 is raised to 1.0, while the 2.5 at the top is
    // already larger and stays.
    EXPECT_NEAR(read.marginLeft, 1.0, 1e-6);
    EXPECT_NEAR(read.marginTop, 2.5, 1e-6);
    EXPECT_NEAR(read.marginBottom, 1.0, 1e-6); // missing: 0, then raised

    ASSERT_TRUE(manager()->savePrinterConfig(config(kMargins, QPagedPaintDevice::A4, QPrinter::Portrait, 0.3)));
    QSettings after;
    // Read from the settings and not through the manager, which would raise the value again on
    // reading and hide a 0.3 that had been stored.
    EXPECT_NEAR(after.value(QStringLiteral("plot/printer_configs/ZanPdfMargins/marginRight")).toDouble(), 1.0, 1e-6);
    EXPECT_EQ(after.value(QStringLiteral("plot/printer_configs/ZanPdfMargins/name")).toString(), kMargins);
}

TEST_F(PrinterConfigTest, StoredOnlyAsksForAStoredSubgroup)
{
    // Starts as true, so that the check fails unless the manager resets it. The printer exists in
    // CUPS, but nothing is stored for it yet.
    bool found = true;
    PrinterConfig read = manager()->getPrinterConfig(kMargins, found, true);
    EXPECT_FALSE(found);
    EXPECT_TRUE(read.name.isEmpty());

    // Without the restriction the printer's own set-up fills in: A4, length first, with its 1 cm
    // margins.
    read = manager()->getPrinterConfig(kMargins, found, false);
    EXPECT_TRUE(found);
    EXPECT_EQ(read.name, kMargins);
    EXPECT_EQ(read.paperSymbol, int(QPagedPaintDevice::A4));
    EXPECT_NEAR(read.paperSize.width(), 29.7, 0.05);
    EXPECT_NEAR(read.paperSize.height(), 21.0, 0.05);
    EXPECT_NEAR(read.marginTop, 1.0, 1e-6);

    read = manager()->getPrinterConfig(QStringLiteral("NoSuchPrinter"), found, false);
    EXPECT_FALSE(found);
    EXPECT_TRUE(read.name.isEmpty());

    // The same rule for the list: stored configurations only, so it is empty until one is saved,
    // while the full list has one entry per available printer.
    EXPECT_EQ(manager()->deviceInfos(true).size(), 0);
    ASSERT_TRUE(manager()->savePrinterConfig(config(kMargins, QPagedPaintDevice::A4, QPrinter::Portrait, 1.0)));
    const QList<PlotDeviceInfo> stored = manager()->deviceInfos(true);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().name, kMargins);
    EXPECT_EQ(manager()->deviceInfos(false).size(), QPrinterInfo::availablePrinterNames().size());

    EXPECT_TRUE(manager()->removePrinterConfig(kMargins));
    manager()->getPrinterConfig(kMargins, found, true);
    EXPECT_FALSE(found);
}

// The service's sessions ask for the printers from their own threads; they
// get the records the manager's thread made, kept up with every change of
// a stored configuration.
TEST_F(PrinterConfigTest, OtherThreadsGetTheRecordsOfTheManagersThread)
{
    struct Seen
    {
        QList<PlotDeviceInfo> all, stored;
        PlotDeviceInfo one;
        bool found = false;
    };
    // Asks for the records in a new thread and joins it before returning. The result is therefore
    // complete, and the checks run in the test's own thread with no access to it from two sides.
    const auto seenFromAnotherThread = [this] {
        Seen seen;
        std::thread([&] {
            seen.all = manager()->deviceInfos(false);
            seen.stored = manager()->deviceInfos(true);
            seen.one = manager()->getDeviceInfo(kMargins, seen.found);
        }).join();
        return seen;
    };
    // Flattens a record into one line of text, so that records can be compared and a failure
    // prints readable values. A record without papers gives the values of a default PlotPaperInfo
    // and does not fail.
    const auto paperOf = [](const PlotDeviceInfo& info) {
        const PlotPaperInfo p = info.papers.value(0);
        return QStringList{info.name, QString::number(p.sizeX), QString::number(p.sizeY),
                           QString::number(p.marginLeft), QString::number(p.marginTop)}
            .join(QLatin1Char(' '));
    };
    const auto papers = [&](const QList<PlotDeviceInfo>& infos) {
        QStringList list;
        for (const PlotDeviceInfo& info : infos)
            list.append(paperOf(info));
        return list;
    };

    // A5, landscape and 1.5 differ from the printer's own A4 with 1 cm, so a record made before
    // this change would be noticed.
    ASSERT_TRUE(manager()->savePrinterConfig(config(kMargins, QPagedPaintDevice::A5, QPrinter::Landscape, 1.5)));
    Seen seen = seenFromAnotherThread();
    // Compares order as well as content, since the lines are compared position by position.
    EXPECT_EQ(papers(seen.all), papers(manager()->deviceInfos(false)));
    EXPECT_EQ(papers(seen.stored), QStringList{paperOf(manager()->deviceInfos(true).value(0))});
    ASSERT_TRUE(seen.found);
    EXPECT_NEAR(seen.one.papers.value(0).marginTop, 1.5, 1e-6);
    bool found = false;
    EXPECT_EQ(paperOf(seen.one), paperOf(manager()->getDeviceInfo(kMargins, found)));

    EXPECT_TRUE(manager()->removePrinterConfig(kMargins));
    // After the removal the other thread has to see the stored list empty and the full list back
    // in step with the manager's thread.
    seen = seenFromAnotherThread();
    EXPECT_TRUE(seen.stored.isEmpty());
    EXPECT_EQ(papers(seen.all), papers(manager()->deviceInfos(false)));
    seen.found = false;
    std::thread([&] { manager()->getDeviceInfo(QStringLiteral("NoSuchPrinter"), seen.found); }).join();
    EXPECT_FALSE(seen.found);
}

TEST_F(PrinterConfigTest, NamelessConfigurationsAreRefusedWithALogLine)
{
    // The logger is set up before the capture starts, and the events are flushed before the lines
    // are read; a message still on its way would otherwise be missed.
    PlotLogger::init();
    ZanTest::LogCapture capture;
    EXPECT_FALSE(manager()->savePrinterConfig(PrinterConfig()));
    EXPECT_FALSE(manager()->removePrinterConfig(QString()));
    capture.flushEvents();
    EXPECT_TRUE(capture.contains(QStringLiteral("can not save printer config without printer name")))
        << capture.lines().join('\n').toStdString();
    EXPECT_TRUE(capture.contains(QStringLiteral("can not remove printer config without printer name")));
    // The refused save must not leave a group behind in the settings; the fixture has already
    // removed the configurations, so a plot group here would be a new one.
    EXPECT_TRUE(QSettings().childGroups().isEmpty() || !QSettings().childGroups().contains(QStringLiteral("plot")));
}
