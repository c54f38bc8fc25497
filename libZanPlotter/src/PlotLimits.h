#pragma once

#include "plotwire/PlotWire.h"

#include <QtGlobal>

namespace ZanSystem {
namespace Plot {

// Limits on outside input taken in by the plot engine. Generous enough for
// real cutting-room jobs; they only stop input that no plotter could use
// and that would exhaust memory.
namespace Limits {

// Pixels of one image of a plot job, checked from the image header before
// the image is decoded (16384 x 16384; about 1 GB as 32-bit pixels).
constexpr qint64 kMaxJobImagePixels = qint64(16384) * 16384;

// Pixels of all images of one plot job together, counted from the image
// headers before each image is decoded: two of the largest images (about
// 2 GB as 32-bit pixels). The decoded bitmaps stay with the job while it is
// listed.
constexpr qint64 kMaxJobImagePixelsPerJob = 2 * kMaxJobImagePixels;

// Nesting of elements in plot-data XML (job, configuration, specification
// files). The XML reader recurses once per level; real files nest fewer
// than ten deep. The same bound as the service's messages.
constexpr int kMaxXmlDepth = Vantrel::PlotWire::kMaxXmlDepth;

// Dots of one raster block of an inkjet program after scaling to the
// printer's resolution: a side of 65536 dots is 5.5 m at 300 dpi; the
// whole raster as many dots as the largest job image has pixels.
constexpr qint64 kMaxRasterSideDots = 65536;
constexpr qint64 kMaxRasterDots = kMaxJobImagePixels;

// Objects that preprocessing may make of one job: each tile of a
// partitioned canvas starts as a copy of that canvas's objects and gets its
// part marks. A marker of 10,000 pieces cut into 100 sheets stays below it;
// a job past it is refused before any tile is made.
constexpr qint64 kMaxPreprocessObjects = 1000000;

} // namespace Limits

} // namespace Plot
} // namespace ZanSystem
