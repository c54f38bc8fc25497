#include "PlotterSpeedProgGen.h"

#include "PlotDefaultProgGen.h"
#include "PlotterSpeedPrefWidgetImpl.h"
#include "PlotterSpeedProgGenCore.h"

namespace ZanSystem {
namespace Plot {

namespace {
PlotterSpeedProgGen s_generator;
const PlotProgGenRegistrar s_registrar("PlotterSpeed", &s_generator);
} // namespace

QStringList PlotterSpeedProgGen::generatePrograms(const PlotGraphInfo& graph, const PlotProgGenSettings& settings,
                                                  QString& error)
{
    return PlotDefaultProgGen::generateWithPreference<PlotterSpeedProgGenCore>(graph, settings, error, &parseProgGenPref);
}

AbstractPlotterPrefWidget* PlotterSpeedProgGen::createPrefWidget(const PlotterModel& model, const PlotterConfig&)
{
    return PlotDefaultProgGen::createPrefWidgetFor<PlotterSpeedPrefWidgetImpl>(model, false);
}

PlotDefaultDriverConfig PlotterSpeedProgGen::parseDriverConfig(const QString& xml, QString& error)
{
    return PlotDefaultProgGen::parseDriverConfig(xml, error);
}

PlotterSpeedProgGenPref PlotterSpeedProgGen::parseProgGenPref(const QString& xml, QString& error)
{
    PlotterSpeedProgGenPref pref;
    QDomDocument doc;
    const QDomElement e = PlotDefaultProgGen::preferenceElement(xml, QStringLiteral("preferenceSpeed"), doc, error);
    if (e.isNull())
        return pref;
    pref.contourSpeed = e.attribute(QStringLiteral("contourSpeed")).toDouble();
    pref.maximumSpeed = e.attribute(QStringLiteral("maximumSpeed")).toDouble();
    pref.contourA = e.attribute(QStringLiteral("contourA")).toDouble();
    pref.maximumA = e.attribute(QStringLiteral("maximumA")).toDouble();
    pref.reduceFrameSize = e.attribute(QStringLiteral("reduceFrameSize")) == QLatin1String("true");
    return pref;
}

} // namespace Plot
} // namespace ZanSystem
