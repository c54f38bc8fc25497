#pragma once

#include "MimakiAPRProgGenCore.h"
#include "Device/Plotter/Generator/PlotDefaultCoreProgGen.h"

namespace ZanSystem {
namespace Plot {

// The generator of the driver name "MimakiAPR".
class MimakiAPRProgGen : public PlotDefaultCoreProgGen<MimakiAPRProgGenCore>
{
public:
    constexpr MimakiAPRProgGen() = default;
};

} // namespace Plot
} // namespace ZanSystem
