#pragma once

#include "PlotStopRequest.h"

#include <QString>

namespace ZanSystem {
namespace Plot {

// What the plotter device tells a generator about itself for one job.
struct PlotDevicePlotterPref
{
    QString plotterName; // as the job header names it
    // The job's cancel request, asked between canvases and objects.
    PlotStopRequest stopRequested;
};

} // namespace Plot
} // namespace ZanSystem
