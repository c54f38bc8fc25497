#pragma once

// Units and limits of the HPGL reader and interpreter, in one place.

namespace ZanSystem {
namespace Hpgl {

// The HPGL plot unit (0.025 mm); every other length of it derives from this.
constexpr double kUnitsPerCm = 400.0;          // plot units per cm
constexpr float kChordLength = 40.0f;          // plot units, chord of circles and arcs
constexpr float kDefaultCharWidth = 0.8f;      // cm
constexpr float kDefaultCharHeight = 1.0f;     // cm
constexpr unsigned short kEtx = 3;             // default label terminator

// Dash pattern of the HPGL import (lengths in mm after the scale factors).
constexpr float kDashGap = 1.0f;               // mm
constexpr float kDashLength = 3.0f;            // mm
constexpr float kDashCornerAngle = 15.0f;      // degrees
constexpr float kDashScale = float(10.0 / kUnitsPerCm); // mm per plot unit
constexpr float kDashBreakAngle = 50.0f;       // degrees; a sharper corner starts a new dashed shape

constexpr float kEndPointTolerance = 3.0f;     // plot units
// Where a computed area's left and top start before its points lower them.
constexpr long long kAreaStart = 2147483647LL; // plot units

// Limits on outside input. Generous for real cutting-room plots, small
// enough that no file can exhaust memory or time.
constexpr long long kMaxFileBytes = 512LL * 1024 * 1024;  // bytes of one plot file
constexpr int kLoadBlockBytes = 64 * 1024;     // bytes read and decoded at a time while loading a file
constexpr int kMaxPairsPerCommand = 65536;     // a longer PU/PD/PA/PR is handed on in parts
constexpr int kMaxStreamCommandChars = 65536; // an unfinished command kept between stream chunks
constexpr int kMaxLabelChars = 4096;           // characters of one label kept for drawing
constexpr float kMaxCoordinate = 1.0e9f;       // plot units (25 km); larger numbers are clamped
constexpr int kMaxChordsPerQuarter = 4096;     // chords of a quarter circle
constexpr int kMaxArcChords = 4 * kMaxChordsPerQuarter;
constexpr long long kMaxDrawingPoints = 40000000LL;  // points of one interpreted file
constexpr long long kShapeCostPoints = 16;     // each shape counts this many points against the budget
constexpr long long kMaxDashPoints = 10000000LL;     // points of all dashes of one drawing
// What the import writes into one plot job: point limits alone let a tiny
// file ask for gigabytes of job text.
constexpr long long kMaxJobPaths = 4000000LL;          // path elements of one imported job
constexpr long long kMaxJobPathText = 256LL * 1024 * 1024; // characters of all path texts of one job

} // namespace Hpgl
} // namespace ZanSystem
