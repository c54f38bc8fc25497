#pragma once

#include "hershey/HersheyFont.h"

#include <cstdint>
#include <string>
#include <vector>

namespace PlotFontTool {

// A glyph as the plot engine's stroke-font table holds it: strokes of
// points in font units (a 100 x 100 box centred on (50, 50), one line
// height per 100 units, y up), each coordinate a signed byte.
struct TableGlyph
{
    std::uint16_t code = 0;
    std::vector<std::vector<HersheyPoint>> strokes;
};

constexpr int kMaxRecords = 127; // stroke records one glyph can hold

// The glyph in font units: scaled, flipped to y up, centred on its ink
// across and on the capitals' middle upright; wide glyphs are narrowed to
// fit the fixed advance.
TableGlyph toTableGlyph(std::uint16_t code, const HersheyGlyph& glyph);

// The table's glyphs for the characters a plotter writes: ASCII 32 to 126
// from a Hershey font of 95 or more glyphs in ASCII order, and the Latin-1
// letters and signs built from them.
bool buildGlyphs(const std::vector<HersheyGlyph>& font, std::vector<TableGlyph>& glyphs, std::string& error);

// The bytes of the table file (little-endian): count, index sorted by code,
// glyph records. Fails for a glyph of more than kMaxRecords records, a
// coordinate outside a signed byte, or a code given twice.
bool encodeTable(std::vector<TableGlyph> glyphs, std::string& bytes, std::string& error);

// The bytes of one glyph record after its count byte, as the engine reads them.
std::string encodeGlyphRecords(const TableGlyph& glyph);

} // namespace PlotFontTool
