#pragma once

#include <QSize>
#include <QString>

namespace ZanSystem {
namespace Plot {

// Settings of the default device: its display text and its kind.
inline QString _PLOT_PLOTTER_DEFAULT() { return QStringLiteral("plot/plotter_default"); }
inline QString _PLOT_PLOTTER_DEFAULT_TYPE() { return QStringLiteral("plot/plotter_default_type"); }
// Application properties of the device chosen last.
constexpr const char* kPropCurrentPlotter = "plot_current_plotter";
constexpr const char* kPropCurrentType = "plot_current_type";

// Device icons in the lists (pixels).
constexpr int kDeviceIconWidth = 96;
constexpr int kDeviceIconHeight = 84;
constexpr int kDeviceItemSide = 100;

} // namespace Plot
} // namespace ZanSystem
