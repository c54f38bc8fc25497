#pragma once

#include "GraphtecGGT300ProgGenCore.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"

namespace ZanSystem {
namespace Plot {

// The generator of the driver name "GraphtecGGT300".
class GraphtecGGT300ProgGen : public PlotCoreProgGen<GraphtecGGT300ProgGenCore, PlotOrderPreference, PlotDefaultProgGen>
{
public:
    constexpr GraphtecGGT300ProgGen() = default;
};

} // namespace Plot
} // namespace ZanSystem
