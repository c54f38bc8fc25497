#pragma once

#include "GraphtecGProgGenCore.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"

namespace ZanSystem {
namespace Plot {

// The generator of the driver name "GraphtecG".
class GraphtecGProgGen : public PlotCoreProgGen<GraphtecGProgGenCore>
{
public:
    constexpr GraphtecGProgGen() = default;
};

} // namespace Plot
} // namespace ZanSystem
