#pragma once

#include "Device/Plotter/Generator/Default/PlotDefaultProgGenPref.h"

#include <cmath>

namespace ZanSystem {
namespace Plot {

// The pressure cutter's preference: knife lines are cut as dashes of
// solidLength with gaps of gapLength, the gaps skipped or, with
// knifePressure, cut at the lower gapPressure.
struct PlotterCutterProgGenPref : PlotDefaultProgGenPref
{
    static constexpr double kDefaultSolidLength = 2.5;  // cm
    static constexpr double kDefaultGapLength = 0.08;   // cm
    static constexpr double kDefaultSolidPressure = 80; // device pressure units
    static constexpr double kDefaultGapPressure = 15;   // device pressure units
    // Steps of a dashed line this short are no steps; a dash must be longer.
    static constexpr double kTinyLength = 0.0001; // cm

    // Lengths with which the dashed-line walk advances: a finite dash
    // longer than the tiny limit, a finite gap that is not negative.
    static bool walkableSolidLength(double cm) { return cm > kTinyLength && cm < HUGE_VAL; }
    static bool walkableGapLength(double cm) { return cm >= 0.0 && cm < HUGE_VAL; }

    double solidLength = kDefaultSolidLength; // cm
    double gapLength = kDefaultGapLength;     // cm
    bool knifePressure = false;
    double solidPressure = kDefaultSolidPressure;
    double gapPressure = kDefaultGapPressure;
};

} // namespace Plot
} // namespace ZanSystem
