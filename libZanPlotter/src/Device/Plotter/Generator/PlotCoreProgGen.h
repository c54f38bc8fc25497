#pragma once

#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"
#include "PlotLogger.h"
#include "PlotProgGen.h"

#include <type_traits>

namespace ZanSystem {
namespace Plot {

// Preference readers of the generator loop: `read` gives the preference a
// core is built with.
//
// A make's own preference, read by `Parse` from the configuration's
// preference text; a read error is a warning and the job goes on with
// what `Parse` returned.
template <class P, P (*Parse)(const QString&, QString&)>
struct PlotPreferenceReader
{
    using Pref = P;
    static Pref read(const PlotProgGenSettings& settings)
    {
        QString prefError;
        const Pref pref = Parse(settings.config.preference, prefError);
        if (!prefError.isEmpty())
            PlotLogger::logWarn(prefError);
        return pref;
    }
};

// The plot order, read as the default generator reads it.
using PlotOrderPreference = PlotPreferenceReader<PlotDefaultProgGenPref, &PlotDefaultProgGen::parseProgGenPref>;

// The plot order never read: plot order 0 (draw all, then cut all)
// whatever the configuration stores.
struct PlotOrderIgnored
{
    using Pref = PlotDefaultProgGenPref;
    static Pref read(const PlotProgGenSettings&) { return Pref(); }
};

// The generator loop of every make that follows a driver configuration:
// the model's driverConfig is read (its error ends the call), the
// preference is read by `PrefReader`, and a `Core` built on them writes the
// programs. A make deriving from this template works like the default
// generator at the job level and offers the default plot-order page; a make
// with a job-level call of its own calls the static members.
//
// With `Base` PlotDefaultProgGen (see below) the make keeps the default
// generator's job-level call and runs `Core` in its third slot.
template <class Core, class PrefReader = PlotOrderPreference, class Base = PlotProgGen>
class PlotCoreProgGen : public PlotProgGen
{
    static_assert(std::is_same<Base, PlotProgGen>::value, "a make derives from PlotProgGen or PlotDefaultProgGen");

public:
    using Pref = typename PrefReader::Pref;

    constexpr PlotCoreProgGen() = default;

    QStringList generatePrograms(const PlotGraphInfo& graph, const PlotProgGenSettings& settings,
                                 QString& error) override
    {
        return generate(graph, settings, error);
    }

    AbstractPlotterPrefWidget* createPrefWidget(const PlotterModel& model, const PlotterConfig&) override
    {
        return PlotDefaultProgGen::createDefaultPrefWidget(model);
    }

    static PlotDefaultDriverConfig parseDriverConfig(const QString& xml, QString& error)
    {
        return PlotDefaultProgGen::parseDriverConfig(xml, error);
    }

    static PlotDefaultProgGenPref parseProgGenPref(const QString& xml, QString& error)
    {
        return PlotDefaultProgGen::parseProgGenPref(xml, error);
    }

    // The whole job-level call: `run` gets the inputs read (paper, pref,
    // plotterPref, driverConfig, model, graph, error).
    template <class Run>
    static QStringList generate(const PlotGraphInfo& graph, const PlotProgGenSettings& settings, QString& error,
                                Run run)
    {
        const PlotDefaultDriverConfig driverConfig = PlotDefaultProgGen::parseDriverConfig(settings.model.driverConfig,
                                                                                           error);
        if (!error.isEmpty() || !PlotDefaultProgGen::checkResolution(driverConfig, error))
            return QStringList();
        const Pref pref = PrefReader::read(settings);
        return run(settings.paper, pref, settings.plotterPref, driverConfig, settings.model, graph, error);
    }

    // The same with a `Core` run on the inputs.
    static QStringList generate(const PlotGraphInfo& graph, const PlotProgGenSettings& settings, QString& error)
    {
        return generate(graph, settings, error, &runCore);
    }

    // A `Core` built on the inputs read writes the programs; it lives for
    // this call only.
    static QStringList runCore(const PlotPaperInfo& paper, const Pref& pref, const PlotDevicePlotterPref& plotterPref,
                               const PlotDefaultDriverConfig& driverConfig, const PlotterModel& model,
                               const PlotGraphInfo& graph, QString& error)
    {
        Core core(paper, pref, plotterPref, driverConfig, model);
        return core.generatePrograms(graph, error);
    }

protected:
    ~PlotCoreProgGen() = default;
};

// A PlotDefaultProgGen make: the default generator reads the inputs as it
// reads its own and hands them to the third slot, where `Core` runs.
template <class Core>
class PlotCoreProgGen<Core, PlotOrderPreference, PlotDefaultProgGen> : public PlotDefaultProgGen
{
public:
    constexpr PlotCoreProgGen() = default;

    using PlotDefaultProgGen::generatePrograms;

    QStringList generatePrograms(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                                 const PlotDevicePlotterPref& plotterPref, const PlotDefaultDriverConfig& driverConfig,
                                 const PlotterModel& model, const PlotGraphInfo& graph, QString& error) override
    {
        return PlotCoreProgGen<Core>::runCore(paper, pref, plotterPref, driverConfig, model, graph, error);
    }
};

} // namespace Plot
} // namespace ZanSystem
