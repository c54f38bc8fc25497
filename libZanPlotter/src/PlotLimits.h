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

// What preprocessing may make of one job, all stages together: every text
// broken out of another (a line, a character along a path), every point
// and segment of the paths that texts, image outlines, lines cut between
// tiles and part marks become, every object copied into a tile or laid
// onto a merged sheet, each counts one. A stage counts what it will make
// before it makes any of it; past the bound the job is refused with the
// graph as it was. At the bound a job's preprocessing holds from 70 MB
// (tile copies) to 800 MB (characters along paths). A marker of 500
// pieces, each with six labels and an image, makes a fifth of it.
constexpr qint64 kMaxPreprocessItems = 5000000;

} // namespace Limits

} // namespace Plot
} // namespace ZanSystem
