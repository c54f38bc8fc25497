#pragma once

#include "PlotDefaultDriverConfig.h"
#include "PlotDefaultProgGenPref.h"
#include "Device/Plotter/Generator/PlotProgGen.h"

#include <QDomDocument>
#include <QDomElement>

namespace ZanSystem {
namespace Plot {

// The generator of the empty driver name, and the base of the makes whose
// programs follow a driver configuration: it reads the model's
// driverConfig and the configuration's plot order and runs a core.
class PlotDefaultProgGen : public PlotProgGen
{
public:
    constexpr PlotDefaultProgGen() = default;

    QStringList generatePrograms(const PlotGraphInfo& graph, const PlotProgGenSettings& settings,
                                 QString& error) override;
    AbstractPlotterPrefWidget* createPrefWidget(const PlotterModel& model, const PlotterConfig& config) override;
    // Runs this generator's core on the inputs read; makes replace it to
    // run their own core.
    virtual QStringList generatePrograms(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                                         const PlotDevicePlotterPref& plotterPref,
                                         const PlotDefaultDriverConfig& driverConfig, const PlotterModel& model,
                                         const PlotGraphInfo& graph, QString& error);

    // A driverConfig text; on failure `error` is set and the defaults come back.
    static PlotDefaultDriverConfig parseDriverConfig(const QString& xml, QString& error);
    // A configuration a program can be written with: both resolutions above
    // 0; else false with `error` set as the parser words a bad resolution.
    static bool checkResolution(const PlotDefaultDriverConfig& config, QString& error);
    // A generator preference text; an empty text gives the defaults
    // silently, an unreadable one the defaults with `error` set.
    static PlotDefaultProgGenPref parseProgGenPref(const QString& xml, QString& error);
    // The root element `tag` of a preference text read into `doc`; null
    // for an empty text, and with `error` "invalid <tag> xml" or "<tag> tag
    // is missing" for a text that is no XML or has another root.
    static QDomElement preferenceElement(const QString& xml, const QString& tag, QDomDocument& doc, QString& error);

    // The plot-order page for a model with knife commands, else null; an
    // unreadable driverConfig is logged and gives null.
    static AbstractPlotterPrefWidget* createDefaultPrefWidget(const PlotterModel& model);

    // Whether a model gets a preference page: its driverConfig reads (an
    // unreadable one is logged) and, with needsKnife, lists a knife.
    static bool offersPrefWidget(const PlotterModel& model, bool needsKnife);
    // A new `Widget` page without parent for such a model, else null.
    template <class Widget>
    static AbstractPlotterPrefWidget* createPrefWidgetFor(const PlotterModel& model, bool needsKnife)
    {
        return offersPrefWidget(model, needsKnife) ? new Widget(model, nullptr) : nullptr;
    }
};

} // namespace Plot
} // namespace ZanSystem
