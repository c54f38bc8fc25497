#pragma once

namespace ZanSystem {
namespace Plot {

// The default generator's preference: the order of drawing and cutting.
struct PlotDefaultProgGenPref
{
    enum PlotOrder {
        DrawAllCutAll = 0, // "drawAllCutAll": a canvas's drawing first, then its cutting
        DrawOneCutOne = 1  // "drawOneCutOne": each object drawn, then cut
    };

    int plotOrder = DrawAllCutAll;
};

} // namespace Plot
} // namespace ZanSystem
