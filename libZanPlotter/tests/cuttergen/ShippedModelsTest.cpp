/*
 * Runs the real generators over the plotter models that PlotterSpec::loadAll returns, to show that
 * the shipped driver configs work with them. forEachShippedModel picks the models by generator
 * name and hands each to a check. It returns the names it met, which both tests compare with the
 * names they asked for. One test writes a program for each paper a model offers; the other probes
 * the widest paper that 16-bit coordinates can hold.
 */
#include "CutterGenSupport.h"
#include "LogCapture.h"
#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "Device/PlotterSpec.h"

#include <QSet>

#include <cmath>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;

namespace {

// Runs `check` on each shipped model of the given makes; the makes seen.
template <class Check>
QSet<QString> forEachShippedModel(const QSet<QString>& makes, Check check)
{
    // Without the returned set a make that no model uses would pass unnoticed, as its check would
    // not run at all.
    QSet<QString> seen;
    for (const PlotterSpec& spec : PlotterSpec::loadAll()) {
        for (const PlotterModel& model : spec.models) {
            if (!makes.contains(model.generator))
                continue;
            seen.insert(model.generator);
            SCOPED_TRACE((spec.brand + QLatin1Char('/') + model.name).toStdString());
            // An ASSERT inside check returns from the lambda only: the rest of that model is
            // skipped and the loop goes on with the next one. The trace above names the model in
            // failure messages.
            check(model);
        }
    }
    return seen;
}

} // namespace

TEST(CutterShippedModels, EachMakeHasAModelWhoseGeneratorWritesAProgram)
{
    const QSet<QString> makes = { QStringLiteral("Investronica"), QStringLiteral("Microdynamic"),
                                  QStringLiteral("PlotterCutter"), QStringLiteral("PlotterSpeed") };
    const PlotGraphInfo g = graph({ canvas(30, 20, { object({
        polyline(QStringLiteral("pen0"), { QPointF(1, 1), QPointF(10, 1), QPointF(10, 10) }),
        polyline(QStringLiteral("knife"), { QPointF(2, 2), QPointF(12, 2), QPointF(12, 12), QPointF(2, 2) }) }) }) });

    ZanTest::LogCapture log;
    const QSet<QString> seen = forEachShippedModel(makes, [&g](const PlotterModel& model) {
        // Every paper the model offers, the widest included.
        for (const PlotPaperInfo& paper : model.papers) {
            PlotProgGenSettings settings;
            settings.model = model;
            settings.paper = paper;
            QString error;
            const QStringList programs = PlotProgGen::getGenerator(model.generator)->generatePrograms(g, settings, error);
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            ASSERT_EQ(programs.size(), 1);
            EXPECT_FALSE(programs.first().isEmpty());
            EXPECT_EQ(programs.first().toLatin1().size(), programs.first().size());
        }
    });
    EXPECT_EQ(seen, makes);
    EXPECT_EQ(log.lines(), QStringList());
}

// The makes whose programs carry coordinates in 16 bits take a paper up to
// 65535 dots wide and refuse a wider one.
TEST(CutterShippedModels, SixteenBitMakesRefuseAPaperTheirFieldsCannotHold)
{
    const QSet<QString> makes = { QStringLiteral("Microdynamic"), QStringLiteral("PlotterSpeed") };
    const PlotGraphInfo g = graph({ canvas(30, 20, { object({
        polyline(QStringLiteral("knife"), { QPointF(1, 1), QPointF(10, 1), QPointF(10, 10) }) }) }) });
    const QSet<QString> seen = forEachShippedModel(makes, [&g](const PlotterModel& model) {
        QString error;
        const PlotDefaultDriverConfig config = PlotDefaultProgGen::parseDriverConfig(model.driverConfig, error);
        ASSERT_TRUE(error.isEmpty());
        // dpi / 2.5396825396825 is dots per cm, 100.0125 at 254 dpi, so 65535 dots are about
        // 655.268 cm there. Rounded down to 655.26 the paper fits; 0.01 cm more than the exact
        // width is about 65536 dots and must be refused with an empty list and a message.
        const double widest = 65535 * 2.5396825396825 / config.dpiY; // cm
        PlotProgGenSettings settings;
        settings.model = model;
        settings.paper = model.papers.value(0);
        settings.paper.sizeY = std::floor(widest * 100.0) / 100.0;
        EXPECT_EQ(PlotProgGen::getGenerator(model.generator)->generatePrograms(g, settings, error).size(), 1);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        settings.paper.sizeY = widest + 0.01;
        EXPECT_TRUE(PlotProgGen::getGenerator(model.generator)->generatePrograms(g, settings, error).isEmpty());
        EXPECT_TRUE(error.contains(QStringLiteral("holds at most 65535 dots"))) << error.toStdString();
    });
    EXPECT_EQ(seen, makes);
}
