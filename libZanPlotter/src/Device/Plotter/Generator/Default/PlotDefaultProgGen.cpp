#include "PlotDefaultProgGen.h"

#include "PlotDefaultDriverConfigParser.h"
#include "PlotDefaultProgGenCore.h"
#include "PlotterDefaultPrefWidgetImpl.h"

#include <QDomDocument>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include <exception>

namespace ZanSystem {
namespace Plot {

QStringList PlotDefaultProgGen::generatePrograms(const PlotGraphInfo& graph, const PlotProgGenSettings& settings,
                                                 QString& error)
{
    const PlotDefaultDriverConfig driverConfig = parseDriverConfig(settings.model.driverConfig, error);
    if (!error.isEmpty())
        return QStringList();
    const PlotDefaultProgGenPref pref = readPreference(settings);
    return generatePrograms(settings.paper, pref, settings.plotterPref, driverConfig, settings.model, graph, error);
}

QStringList PlotDefaultProgGen::generatePrograms(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                                                 const PlotDevicePlotterPref& plotterPref,
                                                 const PlotDefaultDriverConfig& driverConfig,
                                                 const PlotterModel& model, const PlotGraphInfo& graph,
                                                 QString& error)
{
    return runCore<PlotDefaultProgGenCore>(paper, pref, plotterPref, driverConfig, model, graph, error);
}

AbstractPlotterPrefWidget* PlotDefaultProgGen::createPrefWidget(const PlotterModel& model, const PlotterConfig&)
{
    return createDefaultPrefWidget(model);
}

AbstractPlotterPrefWidget* PlotDefaultProgGen::createDefaultPrefWidget(const PlotterModel& model)
{
    QString error;
    const PlotDefaultDriverConfig driverConfig = parseDriverConfig(model.driverConfig, error);
    if (!error.isEmpty()) {
        PlotLogger::logErr(QStringLiteral("driver config passer error") + error);
        return nullptr;
    }
    if (driverConfig.knife.isEmpty())
        return nullptr;
    return new PlotterDefaultPrefWidgetImpl(model, nullptr);
}

PlotDefaultDriverConfig PlotDefaultProgGen::parseDriverConfig(const QString& xml, QString& error)
{
    try {
        PlotDefaultDriverConfigParser parser;
        QXmlSimpleReader reader;
        reader.setContentHandler(&parser);
        reader.setErrorHandler(&parser);
        QXmlInputSource source;
        source.setData(xml);
        if (reader.parse(&source, false))
            return parser.result();
        error = QStringLiteral("driverConfig parse error:") + parser.errorString();
    } catch (const std::exception&) {
        error = QStringLiteral("driverConfig parse exception");
    }
    return PlotDefaultDriverConfig();
}

PlotDefaultProgGenPref PlotDefaultProgGen::parseProgGenPref(const QString& xml, QString& error)
{
    PlotDefaultProgGenPref pref;
    if (xml.isEmpty())
        return pref;
    QDomDocument doc;
    if (!doc.setContent(xml)) {
        error = QStringLiteral("invalid preference xml");
        return pref;
    }
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("preference")) {
        error = QStringLiteral("preference tag is missing");
        return pref;
    }
    if (root.attribute(QStringLiteral("plotOrder")) == QLatin1String("drawOneCutOne"))
        pref.plotOrder = PlotDefaultProgGenPref::DrawOneCutOne;
    return pref;
}

PlotDefaultProgGenPref PlotDefaultProgGen::readPreference(const PlotProgGenSettings& settings)
{
    QString prefError;
    const PlotDefaultProgGenPref pref = parseProgGenPref(settings.config.preference, prefError);
    if (!prefError.isEmpty())
        PlotLogger::logWarn(prefError);
    return pref;
}

} // namespace Plot
} // namespace ZanSystem
