#pragma once

#include <QString>
#include <Qt>

namespace ZanSystem {
namespace Plot {
namespace PrinterConstants {

constexpr double kMmPerCm = 10.0;
// Room around the widest canvas of a Custom page, beyond its margins.
constexpr double kCustomPageAllowance = 2.0; // cm
// Clip rectangles reach this far past a canvas's printable area.
constexpr double kClipAllowance = 2.0; // device units

// The renderer before it is given a canvas.
constexpr double kDefaultScale = 38.7;       // device units per cm
constexpr double kDefaultPageHeight = 100.0; // cm

// A text is measured in a box this big, top and centred vertically (160),
// and drawn centred on its anchor (132).
constexpr int kTextMeasureBox = 9999999; // device units
constexpr int kTextMeasureFlags = Qt::AlignTop | Qt::AlignVCenter;
constexpr int kTextDrawFlags = Qt::AlignHCenter | Qt::AlignVCenter;
static_assert(kTextMeasureFlags == 160 && kTextDrawFlags == 132, "text flags of the printed page");

constexpr double kQuarterTurn = 90.0; // degrees

inline QString printerConfigsGroup()
{
    return QStringLiteral("plot/printer_configs");
}

} // namespace PrinterConstants
} // namespace Plot
} // namespace ZanSystem
