#pragma once

#include "GeoPoint2D.h"
#include "PlotJobInfo.h"

namespace ZanSystem {
namespace Plot {

// Replaces every coordinate and length of the graph that is NaN, infinite or
// beyond any plottable size by a finite value within range (NaN by 0), and
// recomputes the bounds of the paths it changed. Returns how many values it
// replaced.
int sanitizeGraphCoordinates(PlotGraphInfo& graph);

// The same for a paper area: an unreadable length means unlimited paper
// (-1), an unreadable width no paper (0).
GeoPoint2D sanitizePaperArea(const GeoPoint2D& paperArea);

} // namespace Plot
} // namespace ZanSystem
