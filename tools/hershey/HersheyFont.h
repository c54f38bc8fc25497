#pragma once

#include <string>
#include <vector>

namespace PlotFontTool {

// One glyph of a Hershey font file (.jhf): coordinates relative to the
// glyph's reference point, y growing downwards.
struct HersheyPoint
{
    int x = 0;
    int y = 0;
};

struct HersheyGlyph
{
    int number = 0; // the file's glyph number (often a placeholder)
    int left = 0;
    int right = 0;
    std::vector<std::vector<HersheyPoint>> strokes;
};

// Parses the text of a .jhf file; long glyphs may run on over several lines.
// Returns false with a message for text that is not in that format.
bool parseHersheyFont(const std::string& text, std::vector<HersheyGlyph>& glyphs, std::string& error);

} // namespace PlotFontTool
