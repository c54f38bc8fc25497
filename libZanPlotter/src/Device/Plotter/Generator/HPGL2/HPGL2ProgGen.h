#pragma once

#include "HPGL2ProgGenCore.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"

namespace ZanSystem {
namespace Plot {

// The generator of the driver name "HPGL2".
class HPGL2ProgGen : public PlotCoreProgGen<HPGL2ProgGenCore, PlotOrderPreference, PlotDefaultProgGen>
{
public:
    constexpr HPGL2ProgGen() = default;
};

} // namespace Plot
} // namespace ZanSystem
