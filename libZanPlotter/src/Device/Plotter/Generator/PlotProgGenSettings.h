#pragma once

#include "PlotDevicePlotterPref.h"
#include "PlotPaperInfo.h"
#include "Device/PlotterConfig.h"
#include "Device/PlotterModel.h"

namespace ZanSystem {
namespace Plot {

// Everything a generator receives for one job, all copies.
struct PlotProgGenSettings
{
    PlotterConfig config;               // its `preference` is the generator preference XML
    PlotterModel model;                 // its `driverConfig` is the dialect
    PlotDevicePlotterPref plotterPref;
    PlotPaperInfo paper;                // sizeX of 0 or less: a roll
};

} // namespace Plot
} // namespace ZanSystem
