/*
 * Turns the text of a Hershey font into glyphs, one pass from front to back with a shared read
 * position that the helpers advance. A glyph starts with two fixed-width numbers, followed by as
 * many letter pairs as the second one says. The first pair gives the left and right bounds, the
 * others are points or pen-up marks that split them into strokes. The first malformed glyph ends
 * the parse, and the glyphs read before it stay in the output.
 */
#include "HersheyFont.h"

#include <cctype>

namespace PlotFontTool {

namespace {

constexpr char kOrigin = 'R';       // coordinate letter of 0
constexpr int kNumberWidth = 5;     // columns of the glyph number
constexpr int kCountWidth = 3;      // columns of the vertex count
constexpr int kMinCoordinate = -49; // ' ' - 'R' is the pen-up mark, not a coordinate
constexpr int kMaxCoordinate = 44;  // '~' - 'R'

// Numbers are padded with blanks on the left; an all-blank field fails, as does a line break or a
// blank after a digit.
bool readField(const std::string& text, size_t& pos, int width, int& value)
{
    if (pos + width > text.size())
        return false;
    std::string field = text.substr(pos, width);
    pos += width;
    size_t first = field.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    value = 0;
    for (size_t i = first; i < field.size(); ++i) {
        // The cast matters: isdigit is undefined for a negative char.
        if (!std::isdigit(static_cast<unsigned char>(field[i])))
            return false;
        value = value * 10 + (field[i] - '0');
    }
    return true;
}

// The next coordinate character, stepping over line breaks inside a glyph.
bool nextChar(const std::string& text, size_t& pos, char& c)
{
    while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r'))
        ++pos;
    if (pos >= text.size())
        return false;
    c = text[pos++];
    return true;
}

} // namespace

bool parseHersheyFont(const std::string& text, std::vector<HersheyGlyph>& glyphs, std::string& error)
{
    glyphs.clear();
    size_t pos = 0;
    int line = 1;
    while (true) {
        while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r')) {
            if (text[pos] == '\n')
                ++line;
            ++pos;
        }
        if (pos >= text.size())
            break;
        // For example, "    1  3MWRMRY" is glyph 1 with 3 pairs: bounds -5 and 5, then one stroke
        // from (0,-5) to (0,7).
        HersheyGlyph glyph;
        int count = 0;
        if (!readField(text, pos, kNumberWidth, glyph.number) || !readField(text, pos, kCountWidth, count)
            || count < 1) {
            error = "bad glyph header at line " + std::to_string(line);
            return false;
        }
        std::vector<HersheyPoint> stroke;
        for (int i = 0; i < count; ++i) {
            char cx = 0;
            char cy = 0;
            if (!nextChar(text, pos, cx) || !nextChar(text, pos, cy)) {
                error = "glyph cut short at line " + std::to_string(line);
                return false;
            }
            // Must come before the range check, which would reject the blank's -50.
            if (cx == ' ' && cy == kOrigin) {
                // Pen-up marks in a row add no empty strokes.
                if (!stroke.empty())
                    glyph.strokes.push_back(stroke);
                stroke.clear();
                continue;
            }
            const int x = cx - kOrigin;
            const int y = cy - kOrigin;
            if (x < kMinCoordinate || x > kMaxCoordinate || y < kMinCoordinate || y > kMaxCoordinate) {
                error = "bad coordinate at line " + std::to_string(line);
                return false;
            }
            if (i == 0) {
                glyph.left = x;
                glyph.right = y;
            } else {
                stroke.push_back(HersheyPoint{x, y});
            }
        }
        // The last stroke needs no pen-up mark to end it.
        if (!stroke.empty())
            glyph.strokes.push_back(stroke);
        glyphs.push_back(glyph);
        // The rest of the line after the last coordinate is not part of it.
        while (pos < text.size() && text[pos] != '\n')
            ++pos;
    }
    if (glyphs.empty()) {
        error = "no glyphs";
        return false;
    }
    return true;
}

} // namespace PlotFontTool
