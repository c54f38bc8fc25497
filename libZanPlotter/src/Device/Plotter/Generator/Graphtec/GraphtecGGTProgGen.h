#pragma once

#include "GraphtecGGTProgGenCore.h"
#include "PlotCoreProgGen.h"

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
