#pragma once

namespace ZanSystem {

// How a pattern document is laid out on the plotter: its scale factors.
struct PlotOptions
{
    double scaleX = 1.0;
    double scaleY = 1.0;

    // The user's last options; the built-in ones until set.
    static PlotOptions loadFromPreferences();
    static void saveToPreferences(const PlotOptions& options);
};

} // namespace ZanSystem
