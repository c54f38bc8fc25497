#pragma once

#include "PlotCFProgGenCore.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"

namespace ZanSystem {
namespace Plot {

// The generator of the driver name "PlotCF". Its cutters always draw a
// canvas whole before cutting it, so the stored plot order is not read.
class PlotCFProgGen : public PlotCoreProgGen<PlotCFProgGenCore, PlotOrderIgnored>
{
public:
    constexpr PlotCFProgGen() = default;
};

} // namespace Plot
} // namespace ZanSystem
