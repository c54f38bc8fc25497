#include "InkjetProgGen.h"

#include "InkjetProgGenCore.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"

#include <QDomDocument>

namespace ZanSystem {
namespace Plot {

namespace {
InkjetProgGen s_generator;
const PlotProgGenRegistrar s_registrar("Inkjet Printer", &s_generator);
} // namespace

QStringList InkjetProgGen::generatePrograms(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                                            const PlotDevicePlotterPref& plotterPref,
                                            const PlotDefaultDriverConfig& driverConfig, const PlotterModel& model,
                                            const PlotGraphInfo& graph, QString& error)
{
    return PlotCoreProgGen<InkjetProgGenCore>::runCore(paper, pref, plotterPref, driverConfig, model, graph, error);
}

AbstractPlotterPrefWidget* InkjetProgGen::createPrefWidget(const PlotterModel& model, const PlotterConfig&)
{
    // The driverConfig is checked (and an unreadable one logged) as for
    // any page; the print and print-and-cut pages are not built yet.
    offersPrefWidget(model, false);
    return nullptr;
}

InkjetProgGenPref InkjetProgGen::parseProgGenPref(const QString& xml, QString& error)
{
    QDomDocument doc;
    preferenceElement(xml, QStringLiteral("preference"), doc, error);
    return getMachineParamter(xml);
}

InkjetProgGenPref InkjetProgGen::getMachineParamter(const QString& xml)
{
    return InkjetProgGenPref::fromPreferenceXml(xml);
}

} // namespace Plot
} // namespace ZanSystem
