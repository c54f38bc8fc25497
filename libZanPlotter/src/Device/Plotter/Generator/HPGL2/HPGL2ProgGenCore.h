#pragma once

#include "Device/Plotter/Generator/Default/PlotDefaultProgGenCore.h"

namespace ZanSystem {
namespace Plot {

// HP-GL/2: the plot size grows by the paper margins (at least the
// plotter's own unprintable edge each), and a portrait plot is rotated.
class HPGL2ProgGenCore : public PlotDefaultProgGenCore
{
public:
    using PlotDefaultProgGenCore::PlotDefaultProgGenCore;

    // Smallest margin the plot size allows for. // cm
    static constexpr double kMinMargin = 0.5;

    // `setPlotSize` with its first place marker filled by the size and,
    // for a plot wider than long, its second by the rotation; the
    // template carries its own terminator.
    QString makeSizeStatement(int length, int width) override;
};

} // namespace Plot
} // namespace ZanSystem
