#pragma once

#include "MimakiAPRProgGenCore.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"

namespace ZanSystem {
namespace Plot {

// The generator of the driver name "MimakiAPR".
class MimakiAPRProgGen : public PlotCoreProgGen<MimakiAPRProgGenCore, PlotOrderPreference, PlotDefaultProgGen>
{
public:
    constexpr MimakiAPRProgGen() = default;
};

} // namespace Plot
} // namespace ZanSystem
