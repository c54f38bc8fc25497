/*
 * Prepares the inputs of a plot job for PlotDefaultProgGenCore and decides whether a model gets a
 * preference page. The public generatePrograms() hands the reading of the settings to
 * PlotCoreProgGen and receives the parsed inputs back through a lambda, which calls the second,
 * virtual overload that runs the core. The static parsers return defaults on failure and report
 * through an error text, so callers have to look at that text and not at the result.
 */
#include "PlotDefaultProgGen.h"

#include "PlotDefaultDriverConfigParser.h"
#include "PlotDefaultProgGenCore.h"
#include "PlotTr.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"
#include "PlotterDefaultPrefWidgetImpl.h"
#include "PlotLogger.h"

#include <QDomDocument>

#include <exception>

namespace ZanSystem {
namespace Plot {

QStringList PlotDefaultProgGen::generatePrograms(const PlotGraphInfo& graph, const PlotProgGenSettings& settings,
                                                 QString& error)
{
    // The make's own core runs through the third slot.
    return PlotCoreProgGen<PlotDefaultProgGenCore>::generate(
        graph, settings, error, [this](auto&&... inputs) { return generatePrograms(inputs...); });
}

QStringList PlotDefaultProgGen::generatePrograms(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                                                 const PlotDevicePlotterPref& plotterPref,
                                                 const PlotDefaultDriverConfig& driverConfig,
                                                 const PlotterModel& model, const PlotGraphInfo& graph,
                                                 QString& error)
{
    // A derived generator that replaces this overload changes the core and still shares the
    // reading of inputs in the first overload.
    return PlotCoreProgGen<PlotDefaultProgGenCore>::runCore(paper, pref, plotterPref, driverConfig, model, graph, error);
}

AbstractPlotterPrefWidget* PlotDefaultProgGen::createPrefWidget(const PlotterModel& model, const PlotterConfig&)
{
    return createDefaultPrefWidget(model);
}

AbstractPlotterPrefWidget* PlotDefaultProgGen::createDefaultPrefWidget(const PlotterModel& model)
{
    return createPrefWidgetFor<PlotterDefaultPrefWidgetImpl>(model, true);
}

bool PlotDefaultProgGen::offersPrefWidget(const PlotterModel& model, bool needsKnife)
{
    QString error;
    const PlotDefaultDriverConfig driverConfig = parseDriverConfig(model.driverConfig, error);
    // The error text is what tells a failure: the defaults returned with it look like a valid
    // configuration without knives.
    if (!error.isEmpty()) {
        PlotLogger::logErr(QStringLiteral("driver config passer error") + error);
        return false;
    }
    return !needsKnife || !driverConfig.knife.isEmpty();
}

PlotDefaultDriverConfig PlotDefaultProgGen::parseDriverConfig(const QString& xml, QString& error)
{
    // Reading must not throw into the caller. The error given back is general, and the details of
    // the exception go to the log.
    try {
        PlotDefaultDriverConfigParser parser;
        if (parser.readText(xml))
            return parser.result();
        error = QStringLiteral("driverConfig parse error:") + parser.errorString();
    } catch (...) {
        // Whatever was thrown: the job fails with a text, the caller goes on.
        error = QStringLiteral("driverConfig parse exception");
        PlotLogger::logErr(error + QLatin1Char(':') + PlotTr::exceptionText());
    }
    // Both kinds of failure end here. The defaults have a resolution of 0, which checkResolution()
    // refuses.
    return PlotDefaultDriverConfig();
}

// The tests are written as !(x > 0.0) so that NaN is refused too. If both values are bad, dpiX is
// the one named.
bool PlotDefaultProgGen::checkResolution(const PlotDefaultDriverConfig& config, QString& error)
{
    // The parser keeps 0 when there is no coordSystem at all; it would map
    // every point of the job to 0.
    const char* attribute = !(config.dpiX > 0.0) ? "dpiX" : !(config.dpiY > 0.0) ? "dpiY" : nullptr;
    if (!attribute)
        return true;
    error = QStringLiteral("driverConfig parse error:invalid %1 attr in [coordSystem]").arg(QLatin1String(attribute));
    return false;
}

PlotDefaultProgGenPref PlotDefaultProgGen::parseProgGenPref(const QString& xml, QString& error)
{
    PlotDefaultProgGenPref pref;
    QDomDocument doc;
    const QDomElement root = preferenceElement(xml, QStringLiteral("preference"), doc, error);
    // Null stands for an empty text as well as for an unreadable one; error has been set by
    // preferenceElement() in the second case alone.
    if (root.isNull())
        return pref;
    // Any other value, or none, leaves the default order without an error.
    if (root.attribute(QStringLiteral("plotOrder")) == QLatin1String("drawOneCutOne"))
        pref.plotOrder = PlotDefaultProgGenPref::DrawOneCutOne;
    return pref;
}

// The caller owns doc, so the tree that the returned element belongs to stays alive while its
// attributes are read.
QDomElement PlotDefaultProgGen::preferenceElement(const QString& xml, const QString& tag, QDomDocument& doc,
                                              QString& error)
{
    if (xml.isEmpty())
        return QDomElement();
    if (!doc.setContent(xml)) {
        error = QStringLiteral("invalid ") + tag + QStringLiteral(" xml");
        return QDomElement();
    }
    // The search covers the direct children of the document, so a matching tag deeper in the tree
    // counts as missing.
    const QDomElement root = doc.firstChildElement(tag);
    if (root.isNull())
        error = tag + QStringLiteral(" tag is missing");
    return root;
}

} // namespace Plot
} // namespace ZanSystem
