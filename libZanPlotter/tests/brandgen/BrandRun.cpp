/*
 * Runs a plot generator by driver name on small hand-made jobs and graphs, for tests that compare
 * whole program texts. expectPrograms calls the generate overload without an error parameter,
 * which calls the one with it, so a worked case also fails on an error text. The remaining
 * functions build the configurations, sheets, strokes and coordinates that go in.
 */
#include "BrandRun.h"

#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "PlotUtils.h"

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace BrandTest {

QStringList generate(const QString& driverName, const Job& job, const PlotGraphInfo& graph, QString& error)
{
    PlotProgGen* generator = PlotProgGen::getGenerator(driverName);
    EXPECT_NE(generator, nullptr) << driverName.toStdString();
    // EXPECT_NE does not end the function, so a null generator must be caught here.
    if (!generator)
        return QStringList();
    PlotProgGenSettings settings;
    settings.model.driverConfig = job.driverConfig;
    settings.model.frameSize = job.frameSize;
    settings.config.preference = job.preference;
    settings.paper = job.paper;
    return generator->generatePrograms(graph, settings, error);
}

QStringList generate(const QString& driverName, const Job& job, const PlotGraphInfo& graph)
{
    QString error;
    const QStringList programs = generate(driverName, job, graph, error);
    EXPECT_EQ(error, QString());
    return programs;
}

PlotDefaultDriverConfig readConfig(const QString& xml)
{
    QString error;
    const PlotDefaultDriverConfig config = PlotDefaultProgGen::parseDriverConfig(xml, error);
    EXPECT_EQ(error, QString());
    return config;
}

QString hpgl(const QString& extra, const QStringList& removed)
{
    QString xml = GenTest::hpglDriverConfig(extra);
    for (const QString& element : removed) {
        // remove() does nothing when the text is absent, so a misspelt element would otherwise
        // leave the configuration unchanged unnoticed.
        EXPECT_TRUE(xml.contains(element)) << element.toStdString();
        xml.remove(element);
    }
    return xml;
}

void expectPrograms(const QList<ProgramCase>& cases)
{
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(generate(QString::fromLatin1(c.driver), c.job, c.graph), c.expected);
    }
}

PathInfo stroke(const QString& tool, double y, double x0, double x1)
{
    return GenTest::path(tool, { GenTest::move(x0, y), GenTest::line(x1, y) });
}

QString plotOrder(int order)
{
    return QStringLiteral("<preference plotOrder=\"%1\"/>")
        .arg(order == 1 ? QStringLiteral("drawOneCutOne") : QStringLiteral("drawAllCutAll"));
}

Job sheetJob(const QString& driverConfig, int order)
{
    Job job;
    job.driverConfig = driverConfig;
    job.paper = GenTest::sheet(100, 50);
    // The default of -1 leaves the preference empty, which is not the same as storing order 0.
    if (order >= 0)
        job.preference = plotOrder(order);
    return job;
}

PlotGraphInfo onePage(const QList<PathInfo>& paths, double length)
{
    return GenTest::graph({ GenTest::canvas(length, 50, { GenTest::object(paths) }) });
}

PlotGraphInfo onePageOf(const QList<ObjectInfo>& objects)
{
    return GenTest::graph({ GenTest::canvas(100, 50, objects) });
}

double cmForDots(int dots)
{
    // Aims at the middle of a dot so that truncation cannot fall one short: 400 dots give 400.5 /
    // 400 = 1.00125 cm, which truncates back to 400.
    return (dots + 0.5) / (1016.0 / PlotUtils::kCmPerInch);
}

QPointF dotsPoint(int x, int y)
{
    // No half dot here: (400, 800) is (1, 2) cm.
    const double scale = 1016.0 / PlotUtils::kCmPerInch; // dots per cm
    return QPointF(x / scale, y / scale);
}

} // namespace BrandTest
