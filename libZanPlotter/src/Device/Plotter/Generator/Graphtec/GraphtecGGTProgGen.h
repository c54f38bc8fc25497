#pragma once

#include "GraphtecGGTProgGenCore.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"

namespace ZanSystem {
namespace Plot {

// The generator of the driver name "GraphtecGGT".
class GraphtecGGTProgGen : public PlotCoreProgGen<GraphtecGGTProgGenCore>
{
public:
    constexpr GraphtecGGTProgGen() = default;
};

} // namespace Plot
} // namespace ZanSystem
