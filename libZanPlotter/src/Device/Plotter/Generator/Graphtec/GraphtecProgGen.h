#pragma once

#include "GraphtecProgGenCore.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"

namespace ZanSystem {
namespace Plot {

// The generator of the driver name "Graphtec".
class GraphtecProgGen : public PlotCoreProgGen<GraphtecProgGenCore>
{
public:
    constexpr GraphtecProgGen() = default;
};

} // namespace Plot
} // namespace ZanSystem
