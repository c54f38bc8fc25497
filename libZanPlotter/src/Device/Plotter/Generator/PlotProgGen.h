#pragma once

#include "PlotProgGenSettings.h"

#include <QString>
#include <QStringList>

namespace ZanSystem {
namespace Plot {

class AbstractPlotterPrefWidget;
struct PlotGraphInfo;

// A writer of plotter programs, chosen by the driver name a plotter
// model's driverConfig gives. Generators keep no state: one object of each
// serves every device thread at once, and per-job state lives in a core
// built for the call.
//
// Registry: the names are listed once, in PlotProgGen.cpp. The empty name
// (the default generator) is built in; every other generator registers its
// one object from its own source file:
//
//     namespace {
//     GraphtecProgGen s_generator;
//     const PlotProgGenRegistrar s_registrar("Graphtec", &s_generator);
//     }
//
// Until a listed name is registered it looks up as unknown (null).
class PlotProgGen
{
public:
    // The programs in sending order; a non-empty `error` is a failure.
    virtual QStringList generatePrograms(const PlotGraphInfo& graph, const PlotProgGenSettings& settings,
                                         QString& error) = 0;
    // A new widget without parent owned by the caller, or null when the
    // model has no preferences to edit.
    virtual AbstractPlotterPrefWidget* createPrefWidget(const PlotterModel& model, const PlotterConfig& config) = 0;

    // The generator of exactly that name (case and blanks matter), or null.
    // Never allocates; the object must not be deleted.
    static PlotProgGen* getGenerator(const QString& driverName);

    // As the plotter device looks a model's generator up: an unknown name
    // logs a warning and gives the default generator.
    static PlotProgGen* getGeneratorOrDefault(const QString& driverName);

    // Every driver name of the registry, in lookup order.
    static QStringList driverNames();

    // Fills the listed name's row; false (and nothing changes) for a name
    // that is not listed, is built in or already taken.
    static bool registerGenerator(const char* driverName, PlotProgGen* generator);

protected:
    constexpr PlotProgGen() = default;
    ~PlotProgGen() = default; // never deleted through this interface
};

// Registers a generator while the library is loaded.
class PlotProgGenRegistrar
{
public:
    PlotProgGenRegistrar(const char* driverName, PlotProgGen* generator);
};

} // namespace Plot
} // namespace ZanSystem
