#pragma once

#include "StudioCutterProgGenCore.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"

namespace ZanSystem {
namespace Plot {

// The generator of the driver name "StudioCutter".
class StudioCutterProgGen : public PlotCoreProgGen<StudioCutterProgGenCore>
{
public:
    constexpr StudioCutterProgGen() = default;
};

} // namespace Plot
} // namespace ZanSystem
