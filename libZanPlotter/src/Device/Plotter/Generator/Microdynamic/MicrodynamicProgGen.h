#pragma once

#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"

namespace ZanSystem {
namespace Plot {

// Microdynamic plotters: the program's lines travel as one binary line
// file (STD) in place of the finish statement. The plot order preference
// is never read: a canvas is always drawn whole before it is cut.
class MicrodynamicProgGen : public PlotDefaultProgGen
{
public:
    constexpr MicrodynamicProgGen() = default;

    QStringList generatePrograms(const PlotGraphInfo& graph, const PlotProgGenSettings& settings,
                                 QString& error) override;
    using PlotDefaultProgGen::generatePrograms;
};

} // namespace Plot
} // namespace ZanSystem
