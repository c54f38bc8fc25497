/*
 * Connects the registry's PlotterCutter entry to the dashed-line core and to its settings page.
 * One generator registers itself while the library loads; for a job, generatePrograms combines
 * that core with the preference reader below. The reader returns a preference whose two lengths
 * can be walked, and reports problems in the error text instead of giving up. The settings page
 * uses the same reader, so form and job agree on what an XML text means.
 */
#include "PlotterCutterProgGen.h"

#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"
#include "PlotterCutterPrefWidgetImpl.h"
#include "PlotterCutterProgGenCore.h"

namespace ZanSystem {
namespace Plot {

namespace {

PlotterCutterProgGen s_generator;
const PlotProgGenRegistrar s_registrar("PlotterCutter", &s_generator);

// Joins messages with a blank, so that two bad lengths are both reported.
void appendError(QString& error, const QString& text)
{
    if (!error.isEmpty())
        error += QLatin1Char(' ');
    error += text;
}

} // namespace

QStringList PlotterCutterProgGen::generatePrograms(const PlotGraphInfo& graph, const PlotProgGenSettings& settings,
                                                   QString& error)
{
    using Reader = PlotPreferenceReader<PlotterCutterProgGenPref, &PlotterCutterProgGen::parseProgGenPref>;
    // parseProgGenPref is a template argument of the reader, so it must stay static and keep its
    // signature.
    return PlotCoreProgGen<PlotterCutterProgGenCore, Reader>::generate(graph, settings, error);
}

AbstractPlotterPrefWidget* PlotterCutterProgGen::createPrefWidget(const PlotterModel& model, const PlotterConfig&)
{
    return PlotDefaultProgGen::createPrefWidgetFor<PlotterCutterPrefWidgetImpl>(model, true);
}

PlotDefaultDriverConfig PlotterCutterProgGen::parseDriverConfig(const QString& xml, QString& error)
{
    return PlotDefaultProgGen::parseDriverConfig(xml, error);
}

PlotterCutterProgGenPref PlotterCutterProgGen::parseProgGenPref(const QString& xml, QString& error)
{
    PlotterCutterProgGenPref pref;
    QDomDocument doc;
    const QDomElement e = PlotDefaultProgGen::preferenceElement(xml, QStringLiteral("preference"), doc, error);
    if (e.isNull())
        return pref;
    if (e.attribute(QStringLiteral("plotOrder")) == QLatin1String("drawOneCutOne"))
        pref.plotOrder = PlotDefaultProgGenPref::DrawOneCutOne;
    pref.knifePressure = e.attribute(QStringLiteral("knifePressure")) == QLatin1String("true");
    // A missing or unreadable number reads as 0. For solidLength that is replaced by 2.5 below,
    // while a gapLength or pressure of 0 is kept.
    pref.solidLength = e.attribute(QStringLiteral("solidLength")).toDouble();
    pref.solidPressure = e.attribute(QStringLiteral("solidPressure")).toDouble();
    pref.gapLength = e.attribute(QStringLiteral("gapLength")).toDouble();
    pref.gapPressure = e.attribute(QStringLiteral("gapPressure")).toDouble();

    // The dashed-line walk advances only by positive dashes and gaps that
    // are not negative.
    if (!PlotterCutterProgGenPref::walkableSolidLength(pref.solidLength)) {
        pref.solidLength = PlotterCutterProgGenPref::kDefaultSolidLength;
        appendError(error, QStringLiteral("invalid solidLength in preference, the default is used"));
    }
    // NaN fails both comparisons of the check and infinity fails the upper one, so either gives
    // 0.08.
    if (!PlotterCutterProgGenPref::walkableGapLength(pref.gapLength)) {
        pref.gapLength = PlotterCutterProgGenPref::kDefaultGapLength;
        appendError(error, QStringLiteral("invalid gapLength in preference, the default is used"));
    }
    return pref;
}

} // namespace Plot
} // namespace ZanSystem
