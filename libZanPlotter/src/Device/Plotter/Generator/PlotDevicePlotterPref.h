#pragma once

#include <QString>

namespace ZanSystem {
namespace Plot {

// What the plotter device tells a generator about itself for one job.
struct PlotDevicePlotterPref
{
    QString plotterName; // as the job header names it
};

} // namespace Plot
} // namespace ZanSystem
