#pragma once

#include "PlotDefaultDriverConfig.h"
#include "PlotDefaultProgGenPref.h"
#include "PlotLogger.h"
#include "PlotProgGen.h"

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
    // A generator preference text; an empty text gives the defaults
    // silently, an unreadable one the defaults with `error` set.
    static PlotDefaultProgGenPref parseProgGenPref(const QString& xml, QString& error);

    // The plot-order page for a model with knife commands, else null; an
    // unreadable driverConfig is logged and gives null.
    static AbstractPlotterPrefWidget* createDefaultPrefWidget(const PlotterModel& model);

    enum PreferenceUse { ReadPreference, IgnorePreference };

    // The whole job-level call for a make whose core takes the default
    // inputs: reads the driverConfig (its error ends the call), reads the
    // plot order (its error is a warning; IgnorePreference always plots
    // with order 0) and runs a `Core` on them.
    template <class Core>
    static QStringList generateWithCore(const PlotGraphInfo& graph, const PlotProgGenSettings& settings,
                                        QString& error, PreferenceUse use = ReadPreference)
    {
        const PlotDefaultDriverConfig driverConfig = parseDriverConfig(settings.model.driverConfig, error);
        if (!error.isEmpty())
            return QStringList();
        const PlotDefaultProgGenPref pref = use == ReadPreference ? readPreference(settings) : PlotDefaultProgGenPref();
        Core core(settings.paper, pref, settings.plotterPref, driverConfig, settings.model);
        return core.generatePrograms(graph, error);
    }

    template <class Core>
    static QStringList runCore(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                               const PlotDevicePlotterPref& plotterPref, const PlotDefaultDriverConfig& driverConfig,
                               const PlotterModel& model, const PlotGraphInfo& graph, QString& error)
    {
        Core core(paper, pref, plotterPref, driverConfig, model);
        return core.generatePrograms(graph, error);
    }

private:
    static PlotDefaultProgGenPref readPreference(const PlotProgGenSettings& settings);
};

} // namespace Plot
} // namespace ZanSystem
