#pragma once

#include "HPGL2ProgGenCore.h"
#include "Device/Plotter/Generator/PlotDefaultCoreProgGen.h"

namespace ZanSystem {
namespace Plot {

// The generator of the driver name "HPGL2".
class HPGL2ProgGen : public PlotDefaultCoreProgGen<HPGL2ProgGenCore>
{
public:
    constexpr HPGL2ProgGen() = default;
};

} // namespace Plot
} // namespace ZanSystem
