#pragma once

namespace ZanSystem {
namespace Plot {

// Constants of graph preprocessing, in one place. Lengths in cm.
namespace PreprocessConstants {

// Coordinates beyond this are no drawing anyone can plot (10 km); they are
// pulled back so that later arithmetic never overflows into NaN.
constexpr double kMaxCoordinate = 1.0e6; // cm
// A partition of one canvas into more tiles than this is refused: no job
// needs it, and it would exhaust memory and time.
constexpr int kMaxPartitionTiles = 10000;
// Partitioning needs at least this much paper along each axis.
constexpr double kMinPartitionPaper = 1.0; // cm
// A canvas may exceed the paper by this much before it is cut.
constexpr double kPartitionToleranceX = 0.001; // cm
constexpr double kPartitionToleranceY = 0.1;   // cm
// A calibration ratio (target / measured length) beyond this factor either
// way is no measurement of a real print: it is ignored like a missing one.
constexpr double kMaxCalibrationRatio = 10.0;
// Room kept free across the roll when an inkjet canvas is turned.
constexpr double kInkjetRotationClearance = 3.0; // cm

// Part marks: triangles along the cuts of a partitioned canvas.
constexpr double kPartMarkSpacing = 10.0; // cm between marks
constexpr double kPartMarkSize = 2.0;     // cm, base of the triangle
constexpr double kPartMarkHeightFactor = 0.866;

// Dashed outlines that replace images on cutters and pen plotters.
constexpr double kImageDashLength = 1.0;  // cm
constexpr double kImageDashGap = 0.3;     // cm
constexpr double kImageCornerChord = 0.99; // cm: a shorter chord turns a corner
constexpr double kImageCornerReach = 1.0;  // cm from the dash's end

} // namespace PreprocessConstants

} // namespace Plot
} // namespace ZanSystem
