/*
 * Checks how a list of devices becomes the list offered to workstations. Devices of one brand and
 * model merge into a single offer, to which further devices add their current paper unless it is
 * already there. Status entries decide which devices take part, and the same entries answer
 * whether a device is available. The helpers build devices, papers and statuses, and reduce offers
 * to names or paper symbols for comparison.
 */
#include "Server/DeviceOffers.h"

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

PlotPaperInfo paper(double sizeX, double sizeY, double margin = 1.0)
{
    PlotPaperInfo p;
    // The symbol carries the size but not the margins, so two papers that differ in a margin alone
    // have the same symbol.
    p.symbol = QStringLiteral("P%1x%2").arg(sizeX).arg(sizeY);
    p.sizeX = sizeX;
    p.sizeY = sizeY;
    p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = margin;
    return p;
}

PlotDeviceInfo plotter(const QString& name, const QString& brand, const QString& model,
                       const QList<PlotPaperInfo>& papers, int current = 0)
{
    PlotDeviceInfo d;
    d.name = name;
    d.type = PlotDevicePlotterType;
    d.brand = brand;
    d.model = model;
    d.papers = papers;
    d.currentPaperIndex = current;
    return d;
}

PlotDeviceStatus status(const PlotDeviceInfo& device, bool enabled)
{
    PlotDeviceStatus s;
    s.deviceInfo = device;
    s.isEnabled = enabled;
    return s;
}

QStringList names(const QList<PlotDeviceInfo>& offers)
{
    QStringList result;
    for (const PlotDeviceInfo& d : offers)
        result << d.name;
    return result;
}

QStringList symbols(const PlotDeviceInfo& d)
{
    QStringList result;
    for (const PlotPaperInfo& p : d.papers)
        result << p.symbol;
    return result;
}

// One row describes the second device's paper and index; the first device is the same in all rows.
struct MergeCase
{
    const char* what;
    PlotPaperInfo secondPaper;
    int secondCurrent;
    QStringList expectedPapers; // of the one merged offer
};

} // namespace

TEST(DeviceOffers, MergesOnePaperOfEachFurtherDeviceOfABrandAndModel)
{
    const PlotPaperInfo first = paper(100, 200);
    // Same size and symbol as the first paper, so the expected list shows "P100x200" twice when it
    // is appended.
    PlotPaperInfo widerMargin = paper(100, 200);
    widerMargin.marginLeft = 1.2;
    PlotPaperInfo negativeHeight = paper(100, -5);
    // Sizes and margins are compared with a tolerance of 0.1. In doubles 100.1 - 100 comes out
    // just below 0.1, so the second row still matches. A margin of 1.2 against 1.0 does not. A
    // width of -1 is a roll and passes the height check, but a height of -5 keeps the paper out.
    const QList<MergeCase> cases = {
        {"within 0.1 is the same paper", paper(100.05, 200.05), 0, {first.symbol}},
        {"exactly 0.1 off is the same paper", paper(100.1, 200.1), 0, {first.symbol}},
        {"a wider sheet is appended", paper(120, 200), 0, {first.symbol, paper(120, 200).symbol}},
        {"a margin 0.2 off is appended", widerMargin, 0, {first.symbol, widerMargin.symbol}},
        {"a roll never matches a sheet", paper(-1, 200), 0, {first.symbol, paper(-1, 200).symbol}},
        {"a negative height is not merged", negativeHeight, 0, {first.symbol}},
        {"an index outside the list takes the first paper", paper(120, 200), 7,
         {first.symbol, paper(120, 200).symbol}},
    };
    for (const MergeCase& c : cases) {
        const PlotDeviceInfo a = plotter(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("M"), {first});
        // The 300 by 300 paper is never the current one, so it must not appear in the offer. Index
        // 7 lies outside the two papers and falls back to the first.
        const PlotDeviceInfo b = plotter(QStringLiteral("Other"), QStringLiteral("B"), QStringLiteral("M"),
                                         {c.secondPaper, paper(300, 300)}, c.secondCurrent);
        const QList<PlotDeviceInfo> offers = DeviceOffers::merge({a, b}, {});
        ASSERT_EQ(offers.size(), 1) << c.what;
        // A merged offer is named after brand and model, not after either device.
        EXPECT_EQ(offers.first().name, QStringLiteral("B M")) << c.what;
        EXPECT_EQ(symbols(offers.first()), c.expectedPapers) << c.what;
    }
}

TEST(DeviceOffers, ADeviceWithoutPapersBringsAnEmptyPaper)
{
    const PlotDeviceInfo a = plotter(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("M"), {paper(100, 200)});
    // The current index is 0 although the list is empty. A default paper is merged in its place:
    // its height of 0 is not negative, so it is not dropped.
    const PlotDeviceInfo bare = plotter(QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("M"), {});
    const QList<PlotDeviceInfo> offers = DeviceOffers::merge({a, bare}, {});
    ASSERT_EQ(offers.size(), 1);
    ASSERT_EQ(offers.first().papers.size(), 2);
    EXPECT_TRUE(offers.first().papers.last().symbol.isEmpty());
    EXPECT_EQ(offers.first().papers.last().sizeY, 0.0);
}

TEST(DeviceOffers, OffersFollowTheEnginesOrderAndKeepUnnamedMakesApart)
{
    // Without a model a device keeps its own name and stays apart, even from another of the same
    // brand.
    const PlotDeviceInfo noModel = plotter(QStringLiteral("Solo"), QStringLiteral("B"), QString(), {paper(100, 200)});
    const PlotDeviceInfo noModel2 = plotter(QStringLiteral("Solo 2"), QStringLiteral("B"), QString(), {paper(90, 200)});
    const PlotDeviceInfo x1 = plotter(QStringLiteral("X1"), QStringLiteral("B"), QStringLiteral("X"), {paper(100, 200)});
    const PlotDeviceInfo y1 = plotter(QStringLiteral("Y1"), QStringLiteral("C"), QStringLiteral("Y"), {paper(100, 200)});
    const PlotDeviceInfo x2 = plotter(QStringLiteral("X2"), QStringLiteral("B"), QStringLiteral("X"), {paper(50, 60)});
    const QList<PlotDeviceInfo> offers = DeviceOffers::merge({noModel, x1, noModel2, y1, x2}, {});
    // An offer stands where its first device stood. X2 comes last in the input but joins "B X" in
    // second place, adding its 50 by 60 paper.
    EXPECT_EQ(names(offers), (QStringList{"Solo", "B X", "Solo 2", "C Y"}));
    EXPECT_EQ(offers.at(1).papers.size(), 2);
}

TEST(DeviceOffers, DisabledDevicesAreNotOfferedButTheFirstStatusOfAModelDecides)
{
    const PlotDeviceInfo first = plotter(QStringLiteral("P1"), QStringLiteral("B"), QStringLiteral("M"), {paper(100, 200)});
    const PlotDeviceInfo second = plotter(QStringLiteral("P2"), QStringLiteral("B"), QStringLiteral("M"), {paper(120, 200)});
    // Two devices of one make, the first disabled: the offer is built from the second alone, yet
    // the question by brand and model below stops at the first entry.
    const PlotDeviceStatusList statuses = {status(first, false), status(second, true)};

    const QList<PlotDeviceInfo> offers = DeviceOffers::merge({first, second}, statuses);
    ASSERT_EQ(offers.size(), 1);
    EXPECT_EQ(offers.first().name, QStringLiteral("B M"));
    EXPECT_EQ(symbols(offers.first()), QStringList{paper(120, 200).symbol});

    // False although the merge above offers "B M", because the first status with this brand and
    // model is disabled.
    EXPECT_FALSE(DeviceOffers::isAvailable(statuses, QStringLiteral("B"), QStringLiteral("M")));
    EXPECT_FALSE(DeviceOffers::isAvailable(statuses, PlotDevicePlotterType, QStringLiteral("P1")));
    // Asked by type and name, each device answers for itself. The type has to match as well, and
    // upper and lower case count; without a match the answer is false.
    EXPECT_TRUE(DeviceOffers::isAvailable(statuses, PlotDevicePlotterType, QStringLiteral("P2")));
    EXPECT_FALSE(DeviceOffers::isAvailable(statuses, PlotDevicePrinterType, QStringLiteral("P2")));
    EXPECT_FALSE(DeviceOffers::isAvailable(statuses, QStringLiteral("B"), QStringLiteral("m")));
    EXPECT_FALSE(DeviceOffers::isAvailable(statuses, PlotDevicePlotterType, QStringLiteral("p2")));

    const QList<PlotDeviceInfo> allowed = DeviceOffers::enabledDevices(statuses);
    EXPECT_EQ(names(allowed), QStringList{"P2"});
}

TEST(DeviceOffers, StatusOfANameAndTypeIsTakenOrMadeEnabled)
{
    PlotDeviceInfo printer = plotter(QStringLiteral("P1"), QString(), QString(), {});
    printer.type = PlotDevicePrinterType;
    const PlotDeviceInfo plotterP1 = plotter(QStringLiteral("P1"), QString(), QString(), {});
    // The same printer twice with opposite states shows which entry is taken.
    const PlotDeviceStatusList statuses = {status(printer, false), status(printer, true)};
    EXPECT_FALSE(getOrCreateDeviceStatus(printer, statuses).isEnabled) << "the first one counts";
    // The name is known, but for a printer. The plotter therefore gets a new status, which starts
    // enabled and carries its own type.
    const PlotDeviceStatus made = getOrCreateDeviceStatus(plotterP1, statuses);
    EXPECT_TRUE(made.isEnabled);
    EXPECT_EQ(made.deviceInfo.type, PlotDevicePlotterType);
}
