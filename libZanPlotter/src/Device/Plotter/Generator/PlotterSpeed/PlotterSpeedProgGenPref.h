#pragma once

#include "PlotDefaultProgGenPref.h"

namespace ZanSystem {
namespace Plot {

// The speed cutter's preference: speeds and accelerations sent once in
// the init statement, and whether the frame advance is halved. The plot
// order is always 0.
struct PlotterSpeedProgGenPref : PlotDefaultProgGenPref
{
    static constexpr double kDefaultContourSpeed = 110; // m/min
    static constexpr double kDefaultMaximumSpeed = 140; // m/min
    static constexpr double kDefaultContourA = 10;      // m/s²
    static constexpr double kDefaultMaximumA = 10;      // m/s²

    double contourSpeed = kDefaultContourSpeed; // m/min
    double maximumSpeed = kDefaultMaximumSpeed; // m/min
    double contourA = kDefaultContourA;         // m/s²
    double maximumA = kDefaultMaximumA;         // m/s²
    bool reduceFrameSize = false;
};

} // namespace Plot
} // namespace ZanSystem
