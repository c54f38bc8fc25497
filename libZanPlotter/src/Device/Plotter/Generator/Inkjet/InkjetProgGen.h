#pragma once

#include "InkjetProgGenCore.h"
#include "InkjetProgGenPref.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"

#include <QString>

namespace ZanSystem {
namespace Plot {

// The generator of the driver name "Inkjet Printer": the default
// generator's job-level call running an InkjetProgGenCore, and the one
// reader of the inkjet machine parameters, which other parts of the engine
// call without a generator object.
class InkjetProgGen : public PlotCoreProgGen<InkjetProgGenCore, PlotOrderPreference, PlotDefaultProgGen>
{
public:
    constexpr InkjetProgGen() = default;

    // The print-and-cut page for a model named with "cut" in any case, else
    // the print page; null (and logged) for an unreadable driverConfig.
    AbstractPlotterPrefWidget* createPrefWidget(const PlotterModel& model, const PlotterConfig& config) override;

    // The machine parameters of a preference text; `error` is set only for
    // a text that is not XML or has another root, and is else left alone.
    static InkjetProgGenPref parseProgGenPref(const QString& xml, QString& error);

    // The machine parameters of a configuration's `preference` text; never
    // fails: text that is empty, not XML or without a `preference` root
    // gives the defaults.
    static InkjetProgGenPref getMachineParamter(const QString& xml);
};

} // namespace Plot
} // namespace ZanSystem
