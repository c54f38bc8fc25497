#pragma once

#include "Device/Plotter/Generator/Default/PlotDefaultProgGenPref.h"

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
    // Sent in tenths (0.1 m/min, 0.1 m/s²) as signed 16-bit fields.
    static constexpr double kTenthsPerUnit = 10;

    // Whether a speed or acceleration, rounded to tenths, fits its field.
    static bool fitsField(double value)
    {
        const double tenths = value * kTenthsPerUnit;
        return tenths > -32768.5 && tenths < 32767.5; // false for NaN
    }

    double contourSpeed = kDefaultContourSpeed; // m/min
    double maximumSpeed = kDefaultMaximumSpeed; // m/min
    double contourA = kDefaultContourA;         // m/s²
    double maximumA = kDefaultMaximumA;         // m/s²
    bool reduceFrameSize = false;
};

} // namespace Plot
} // namespace ZanSystem
