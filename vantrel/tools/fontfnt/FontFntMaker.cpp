// Builds the stroke font file "font.fnt" (shape font, big-font layout)
// from a Hershey font in the .jhf format: printable ASCII becomes the
// full-width codes 0xA3A1.., the space 0xA1A1.
//
// usage: fontfnt_maker <font.jhf> <font.fnt>
#include "hershey/HersheyFont.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Subtracting a Hershey y from this flips the axis: y = -12 becomes 21 above the base line, y = 16
// becomes -7 below it.
constexpr int kBaseLine = 9;            // Hershey y of the base line (y grows downwards)
constexpr uint16_t kSpaceCode = 0xA1A1;
// Code of '!' (33), so 'A' (65) becomes 0xA3A1 + 32 = 0xA3C1 and '~' becomes 0xA3FE.
constexpr uint16_t kFirstFullWidth = 0xA3A1;
constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
const char kTitle[] = "Vantrel stroke font 1.0, from the Hershey simplex roman";

struct Point { int x; int y; };
struct Glyph {
    int left = 0;
    int right = 0;
    std::vector<std::vector<Point>> strokes;
};

// Appends the glyphs in file order; main relies on that order, taking index 0 as the space. False
// means that the file did not open or did not parse, and only a parse failure prints its own
// message here.
bool readGlyphs(const char* path, std::vector<Glyph>& glyphs)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<PlotFontTool::HersheyGlyph> hershey;
    std::string error;
    if (!PlotFontTool::parseHersheyFont(text.str(), hershey, error)) {
        std::cerr << "fontfnt_maker: " << error << "\n";
        return false;
    }
    for (const PlotFontTool::HersheyGlyph& h : hershey) {
        Glyph g;
        g.left = h.left;
        g.right = h.right;
        for (const auto& stroke : h.strokes) {
            std::vector<Point> points;
            // Shifting by the left bearing puts the glyph's left edge at x = 0, where shapeBytes
            // starts its pen.
            for (const PlotFontTool::HersheyPoint& p : stroke)
                points.push_back({p.x - h.left, kBaseLine - p.y});
            // shapeBytes reads stroke[0] unconditionally, so an empty stroke must not get through.
            if (!points.empty())
                g.strokes.push_back(points);
        }
        glyphs.push_back(g);
    }
    return true;
}

// Displacements longer than a signed byte are cut into several.
void addMove(std::vector<uint8_t>& out, int dx, int dy)
{
    // Each pass emits 8, dx, dy and subtracts what it covered: (300, 10) goes out as (127, 10),
    // (127, 0), (46, 0). A zero displacement emits nothing.
    while (dx != 0 || dy != 0) {
        const int sx = dx > 127 ? 127 : (dx < -127 ? -127 : dx);
        const int sy = dy > 127 ? 127 : (dy < -127 ? -127 : dy);
        out.push_back(8);
        out.push_back(uint8_t(int8_t(sx)));
        out.push_back(uint8_t(int8_t(sy)));
        dx -= sx;
        dy -= sy;
    }
}

// Encodes a glyph as relative moves. "at" holds the pen position, starting at the left end of the
// base line, and must follow each net move or all later strokes shift.
std::vector<uint8_t> shapeBytes(const Glyph& g)
{
    std::vector<uint8_t> out;
    out.push_back(0); // empty name
    Point at{0, 0};
    for (const auto& stroke : g.strokes) {
        out.push_back(2); // pen up
        addMove(out, stroke[0].x - at.x, stroke[0].y - at.y);
        at = stroke[0];
        out.push_back(1); // pen down
        // The two moves cancel out, so "at" stays correct without an update.
        if (stroke.size() == 1) {
            // a dot: a tiny stroke so that it plots
            addMove(out, 0, 1);
            addMove(out, 0, -1);
        }
        for (size_t i = 1; i < stroke.size(); ++i) {
            addMove(out, stroke[i].x - at.x, stroke[i].y - at.y);
            at = stroke[i];
        }
    }
    out.push_back(2);
    // Ends with the pen up on the base line at the full glyph width, so the advance is part of the
    // shape. A strokeless glyph 16 wide is just 0, 2, 8, 16, 0, 0.
    addMove(out, (g.right - g.left) - at.x, -at.y);
    out.push_back(0); // end of shape
    return out;
}

// Low byte first, whatever the host byte order; put32 builds on this, so 0x00012345 is written as
// 45 23 01 00.
void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: fontfnt_maker <font.jhf> <font.fnt>\n";
        return 2;
    }
    std::vector<Glyph> glyphs;
    // 95 glyphs are needed, one for each code from 32 to 126; extra ones are ignored.
    if (!readGlyphs(argv[1], glyphs) || glyphs.size() < size_t(kLastChar - kFirstChar + 1)) {
        std::cerr << "fontfnt_maker: cannot read the glyphs of " << argv[1] << "\n";
        return 1;
    }

    struct Entry { uint16_t code; std::vector<uint8_t> bytes; };
    std::vector<Entry> entries;
    // Font information shape: name, height above and below the base line, mode.
    std::vector<uint8_t> info(kTitle, kTitle + sizeof(kTitle));
    for (uint8_t b : {uint8_t(21), uint8_t(7), uint8_t(0), uint8_t(0)})
        info.push_back(b);
    entries.push_back({0, info});
    for (int ch = kFirstChar; ch <= kLastChar; ++ch) {
        // The codes rise from entry to entry, starting with 0 for the information shape.
        const uint16_t code = ch == ' ' ? kSpaceCode : uint16_t(kFirstFullWidth + (ch - 33));
        entries.push_back({code, shapeBytes(glyphs[size_t(ch - kFirstChar)])});
    }

    // The -1 drops the terminating null, which the information shape above keeps as the end of its
    // name.
    std::vector<uint8_t> file(kTitle, kTitle + sizeof(kTitle) - 1);
    for (uint8_t b : {uint8_t(0x0D), uint8_t(0x0A), uint8_t(0x1A)})
        file.push_back(b);
    put16(file, 0);                         // header word
    put16(file, uint32_t(entries.size()));  // index entries
    put16(file, 0);                         // escape ranges
    // Shape data starts after the header and an index of 8 bytes per entry (2 code, 2 size, 4
    // offset). This must be computed before the index is appended, while file.size() is still the
    // header alone.
    uint32_t offset = uint32_t(file.size() + entries.size() * 8);
    for (const Entry& e : entries) {
        put16(file, e.code);
        put16(file, uint32_t(e.bytes.size()));
        put32(file, offset);
        offset += uint32_t(e.bytes.size());
    }
    // Must run in the same order as the index loop, since the offsets were summed that way.
    for (const Entry& e : entries)
        file.insert(file.end(), e.bytes.begin(), e.bytes.end());

    // Writing under a temporary name keeps a failed write from touching an existing font file.
    const std::string tmp = std::string(argv[2]) + ".tmp";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        if (!out) {
            std::cerr << "fontfnt_maker: cannot write " << tmp << "\n";
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) {
        std::cerr << "fontfnt_maker: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
