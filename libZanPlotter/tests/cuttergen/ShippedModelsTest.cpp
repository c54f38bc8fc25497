#include "CutterGenSupport.h"
#include "LogCapture.h"
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "Device/PlotterSpec.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;

TEST(CutterShippedModels, EachMakeHasAModelWhoseGeneratorWritesAProgram)
{
    const QSet<QString> makes = { QStringLiteral("Investronica"), QStringLiteral("Microdynamic"),
                                  QStringLiteral("PlotterCutter"), QStringLiteral("PlotterSpeed") };
    const PlotGraphInfo g = graph({ canvas(30, 20, { object({
        polyline(QStringLiteral("pen0"), { QPointF(1, 1), QPointF(10, 1), QPointF(10, 10) }),
        polyline(QStringLiteral("knife"), { QPointF(2, 2), QPointF(12, 2), QPointF(12, 12), QPointF(2, 2) }) }) }) });

    ZanTest::LogCapture log;
    QSet<QString> seen;
    for (const PlotterSpec& spec : PlotterSpec::loadAll()) {
        for (const PlotterModel& model : spec.models) {
            if (!makes.contains(model.generator))
                continue;
            seen.insert(model.generator);
            const std::string what = (spec.brand + QLatin1Char('/') + model.name).toStdString();
            PlotProgGenSettings settings;
            settings.model = model;
            settings.paper = model.papers.value(0);
            QString error;
            const QStringList programs = PlotProgGen::getGenerator(model.generator)->generatePrograms(g, settings, error);
            EXPECT_TRUE(error.isEmpty()) << what << ": " << error.toStdString();
            ASSERT_EQ(programs.size(), 1) << what;
            EXPECT_FALSE(programs.first().isEmpty()) << what;
            EXPECT_EQ(programs.first().toLatin1().size(), programs.first().size()) << what;
        }
    }
    EXPECT_EQ(seen, makes);
    EXPECT_EQ(log.lines(), QStringList());
}
