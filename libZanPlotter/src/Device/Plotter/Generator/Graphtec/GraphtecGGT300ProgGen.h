#pragma once

#include "GraphtecGGT300ProgGenCore.h"
#include "Device/Plotter/Generator/PlotDefaultCoreProgGen.h"

namespace ZanSystem {
namespace Plot {

// The generator of the driver name "GraphtecGGT300".
class GraphtecGGT300ProgGen : public PlotDefaultCoreProgGen<GraphtecGGT300ProgGenCore>
{
public:
    constexpr GraphtecGGT300ProgGen() = default;
};

} // namespace Plot
} // namespace ZanSystem
