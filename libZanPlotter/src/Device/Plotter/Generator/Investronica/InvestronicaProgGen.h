#pragma once

#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"

namespace ZanSystem {
namespace Plot {

// Investronica cutters: the default dialect, but every point of a line is a
// statement of its own. The plot order preference is never read: a canvas
// is always drawn whole before it is cut.
class InvestronicaProgGen : public PlotDefaultProgGen
{
public:
    constexpr InvestronicaProgGen() = default;

    QStringList generatePrograms(const PlotGraphInfo& graph, const PlotProgGenSettings& settings,
                                 QString& error) override;
    using PlotDefaultProgGen::generatePrograms;
};

} // namespace Plot
} // namespace ZanSystem
