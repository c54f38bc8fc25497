/*
 * Builds a plotter font table from the strokes of a Hershey font. buildGlyphs copies the printable
 * ASCII glyphs, composes Latin-1 letters and signs from them, and converts each with toTableGlyph;
 * encodeTable then sorts, checks and packs the result into bytes. All composing is done in Hershey
 * units, where y grows downwards, and scaling and flipping come last, so the coordinates in the
 * helpers are Hershey units. Both steps that can fail return false with a text in error and leave
 * their output argument unchanged.
 */
#include "PlotFontTable.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace PlotFontTool {

namespace {

constexpr double kScale = 2.3;        // font units per Hershey unit
constexpr double kCentreY = -1.5;     // Hershey y of the capitals' middle
constexpr double kBoxCentre = 50.0;   // font units
constexpr double kMaxInkWidth = 46.0; // font units; the advance is 51.85
constexpr int kFirstCode = 32;
constexpr int kLastCode = 126;
constexpr int kCapitalRaise = -6;     // Hershey units from a small letter's accent to a capital's

using Stroke = std::vector<HersheyPoint>;

enum Mark { Grave, Acute, Circumflex, Tilde, Diaeresis, Ring, Cedilla, Slash };

// A dot drawn as a closed outline one unit around (x, y). The first point is repeated at the end
// to close it.
Stroke diamond(int x, int y)
{
    return Stroke{{x, y - 1}, {x - 1, y}, {x, y + 1}, {x + 1, y}, {x, y - 1}};
}

// A closed polygon of 12 sides. The loop runs to kSteps inclusive, so the 13th point falls on the
// first again. Rounding to whole units makes small circles coarse: with r = 2 the 30 degree point
// (1.73, 1) becomes (2, 1).
Stroke circle(int cx, int cy, int r)
{
    Stroke s;
    constexpr int kSteps = 12;
    for (int i = 0; i <= kSteps; ++i) {
        const double a = 2.0 * M_PI * i / kSteps;
        s.push_back({int(std::lround(cx + r * std::cos(a))), int(std::lround(cy + r * std::sin(a)))});
    }
    return s;
}

// Strokes of a mark over (or under) a small letter whose ink is centred on x.
std::vector<Stroke> markStrokes(Mark mark, int x, int raise)
{
    // Takes the stroke by value and shifts that copy, so the shapes below can be written around x
    // = 0.
    auto at = [x, raise](Stroke s) {
        for (HersheyPoint& p : s) {
            p.x += x;
            p.y += raise;
        }
        return s;
    };
    switch (mark) {
    case Grave: return {at({{-2, -11}, {1, -8}})};
    case Acute: return {at({{2, -11}, {-1, -8}})};
    case Circumflex: return {at({{-3, -8}, {0, -11}, {3, -8}})};
    case Tilde: return {at({{-4, -8}, {-3, -10}, {-1, -10}, {1, -8}, {3, -8}, {4, -10}})};
    case Diaeresis: return {at(diamond(-3, -9)), at(diamond(3, -9))};
    case Ring: return {at(circle(0, -10, 2))};
    // Hangs below the letter, from y = 9 down to 14, whereas the accents lie at negative y above
    // it.
    case Cedilla: return {at({{0, 9}, {0, 11}, {2, 12}, {1, 14}, {-2, 14}})};
    case Slash: return {};
    }
    return {};
}

// Smallest and largest x of the glyph's ink (0, 0 for none).
void inkRange(const HersheyGlyph& g, int& lo, int& hi)
{
    lo = 0;
    hi = 0;
    // The first point sets both ends. Starting from 0 instead would stretch the range of a glyph
    // lying wholly on one side of the origin.
    bool first = true;
    for (const Stroke& s : g.strokes) {
        for (const HersheyPoint& p : s) {
            lo = first ? p.x : std::min(lo, p.x);
            hi = first ? p.x : std::max(hi, p.x);
            first = false;
        }
    }
}

int inkCentre(const HersheyGlyph& g)
{
    int lo;
    int hi;
    inkRange(g, lo, hi);
    // Integer division drops a half: ink from -4 to 5 gives 0. That is fine for placing marks on
    // whole units; toTableGlyph computes its own middle with the half kept.
    return (lo + hi) / 2;
}

HersheyGlyph withMark(const HersheyGlyph& base, Mark mark, bool capital)
{
    HersheyGlyph g = base;
    // Accents move up by 6 for a capital, so an acute at -11 to -8 comes to lie at -17 to -14. A
    // cedilla stays at the foot, which is at the same height for both.
    const int raise = (capital && mark != Cedilla) ? kCapitalRaise : 0;
    for (const Stroke& s : markStrokes(mark, inkCentre(base), raise))
        g.strokes.push_back(s);
    return g;
}

HersheyGlyph withStrokes(const HersheyGlyph& base, const std::vector<Stroke>& strokes)
{
    HersheyGlyph g = base;
    g.strokes.insert(g.strokes.end(), strokes.begin(), strokes.end());
    return g;
}

// Turns the glyph by 180 degrees about x = 0 and the capitals' middle. With 2 * kCentreY = -3, y =
// -12 becomes 9 and y = 9 becomes -12. The cast is exact only while kCentreY is a multiple of one
// half.
HersheyGlyph turnedHalf(const HersheyGlyph& base)
{
    HersheyGlyph g = base;
    for (Stroke& s : g.strokes) {
        for (HersheyPoint& p : s) {
            p.x = -p.x;
            p.y = int(2 * kCentreY) - p.y;
        }
    }
    return g;
}

// An i without its dot.
HersheyGlyph dotless(const HersheyGlyph& i)
{
    HersheyGlyph g = i;
    g.strokes.erase(std::remove_if(g.strokes.begin(), g.strokes.end(),
                                   [](const Stroke& s) {
                                       // A stroke goes only if all its points lie above y = -9, so
                                       // a stem that starts higher but runs down is kept. A stroke
                                       // without points is removed as well.
                                       return std::all_of(s.begin(), s.end(),
                                                          [](const HersheyPoint& p) { return p.y < -9; });
                                   }),
                    g.strokes.end());
    return g;
}

// A small copy of a glyph (for fractions and superscripts), its middle at (x, y).
std::vector<Stroke> small(const HersheyGlyph& g, int x, int y)
{
    std::vector<Stroke> out;
    // Measured from the ink, so digits with uneven side space still land centred on x.
    const int cx = inkCentre(g);
    for (const Stroke& s : g.strokes) {
        Stroke t;
        for (const HersheyPoint& p : s)
            t.push_back({int(std::lround(x + (p.x - cx) * 0.5)), int(std::lround(y + (p.y - kCentreY) * 0.5))});
        out.push_back(t);
    }
    return out;
}

// Halved digits span about 10 units in height: for y from -12 to 9, the top one covers -13 to -3
// and the bottom one 0 to 10. The slash runs between them from upper right to lower left.
HersheyGlyph fraction(const HersheyGlyph& top, const HersheyGlyph& bottom)
{
    HersheyGlyph g;
    g.strokes = small(top, -5, -8);
    for (const Stroke& s : small(bottom, 5, 5))
        g.strokes.push_back(s);
    g.strokes.push_back({{7, -12}, {-7, 9}});
    return g;
}

} // namespace

// Centres the ink on 50 and turns y upwards. For example, y = -12 gives 50 + 10.5 * 2.3 = 74.15,
// rounded to 74, and y = 9 gives 26.
TableGlyph toTableGlyph(std::uint16_t code, const HersheyGlyph& glyph)
{
    TableGlyph t;
    t.code = code;
    int lo;
    int hi;
    inkRange(glyph, lo, hi);
    const double middle = (lo + hi) / 2.0;
    const double width = (hi - lo) * kScale;
    // Ink wider than 20 Hershey units (46 / 2.3) is squeezed in x only, so heights stay equal
    // across the font. At 24 units the factor is 46 / 24 and the edges come to 27 and 73. A glyph
    // of zero width never reaches the division.
    const double scaleX = width > kMaxInkWidth ? kMaxInkWidth / (hi - lo) : kScale;
    for (const Stroke& s : glyph.strokes) {
        Stroke out;
        for (const HersheyPoint& p : s) {
            out.push_back({int(std::lround(kBoxCentre + (p.x - middle) * scaleX)),
                           int(std::lround(kBoxCentre - (p.y - kCentreY) * kScale))});
        }
        t.strokes.push_back(out);
    }
    return t;
}

bool buildGlyphs(const std::vector<HersheyGlyph>& font, std::vector<TableGlyph>& glyphs, std::string& error)
{
    // 126 - 32 + 1 = 95 glyphs. Further glyphs in the font are ignored.
    const int ascii = kLastCode - kFirstCode + 1;
    if (int(font.size()) < ascii) {
        error = "the font has " + std::to_string(font.size()) + " glyphs, " + std::to_string(ascii) + " are needed";
        return false;
    }
    // Returns a reference into font without a range check, so c must lie between codes 32 and 126.
    // 'A' is 65 - 32 = entry 33.
    auto ch = [&font](char c) -> const HersheyGlyph& { return font[size_t(c - kFirstCode)]; };

    // Keyed by code, so the glyphs come out in ascending order however they are added below, and a
    // second assignment to a code would replace the first.
    std::map<std::uint16_t, HersheyGlyph> all;
    for (int c = kFirstCode; c <= kLastCode; ++c)
        all[std::uint16_t(c)] = font[size_t(c - kFirstCode)];

    struct Accented { std::uint16_t code; char base; Mark mark; };
    static const Accented accented[] = {
        {0xC0, 'A', Grave}, {0xC1, 'A', Acute}, {0xC2, 'A', Circumflex}, {0xC3, 'A', Tilde},
        {0xC4, 'A', Diaeresis}, {0xC5, 'A', Ring}, {0xC7, 'C', Cedilla}, {0xC8, 'E', Grave},
        {0xC9, 'E', Acute}, {0xCA, 'E', Circumflex}, {0xCB, 'E', Diaeresis}, {0xCC, 'I', Grave},
        {0xCD, 'I', Acute}, {0xCE, 'I', Circumflex}, {0xCF, 'I', Diaeresis}, {0xD1, 'N', Tilde},
        {0xD2, 'O', Grave}, {0xD3, 'O', Acute}, {0xD4, 'O', Circumflex}, {0xD5, 'O', Tilde},
        {0xD6, 'O', Diaeresis}, {0xD9, 'U', Grave}, {0xDA, 'U', Acute}, {0xDB, 'U', Circumflex},
        {0xDC, 'U', Diaeresis}, {0xDD, 'Y', Acute},
        {0xE0, 'a', Grave}, {0xE1, 'a', Acute}, {0xE2, 'a', Circumflex}, {0xE3, 'a', Tilde},
        {0xE4, 'a', Diaeresis}, {0xE5, 'a', Ring}, {0xE7, 'c', Cedilla}, {0xE8, 'e', Grave},
        {0xE9, 'e', Acute}, {0xEA, 'e', Circumflex}, {0xEB, 'e', Diaeresis}, {0xEC, 'i', Grave},
        {0xED, 'i', Acute}, {0xEE, 'i', Circumflex}, {0xEF, 'i', Diaeresis}, {0xF1, 'n', Tilde},
        {0xF2, 'o', Grave}, {0xF3, 'o', Acute}, {0xF4, 'o', Circumflex}, {0xF5, 'o', Tilde},
        {0xF6, 'o', Diaeresis}, {0xF9, 'u', Grave}, {0xFA, 'u', Acute}, {0xFB, 'u', Circumflex},
        {0xFC, 'u', Diaeresis}, {0xFD, 'y', Acute}, {0xFF, 'y', Diaeresis},
    };
    for (const Accented& a : accented) {
        const bool capital = a.base >= 'A' && a.base <= 'Z';
        // The dot of a small i would collide with the accent, so it is removed first. The other
        // letters are used as they are.
        const HersheyGlyph base = a.base == 'i' ? dotless(ch('i')) : ch(a.base);
        all[a.code] = withMark(base, a.mark, capital);
    }

    all[0xD8] = withStrokes(ch('O'), {{{8, -14}, {-8, 11}}});             // Ø
    all[0xF8] = withStrokes(ch('o'), {{{7, -7}, {-6, 11}}});              // ø
    HersheyGlyph sharpS;                                                 // ß
    sharpS.strokes = {{{-6, 9}, {-6, -7}, {-5, -10}, {-3, -12}, {0, -12}, {2, -11}, {3, -9},
                       {3, -7}, {2, -5}, {0, -4}, {-1, -4}},
                      {{0, -4}, {3, -3}, {5, -1}, {6, 1}, {6, 4}, {5, 7}, {3, 9}, {0, 9}, {-2, 8}}};
    all[0xDF] = sharpS;
    HersheyGlyph degree;                                                 // °
    degree.strokes = {circle(0, -9, 3)};
    all[0xB0] = degree;
    HersheyGlyph plusMinus;                                              // ±
    plusMinus.strokes = {{{0, -9}, {0, 5}}, {{-9, -2}, {9, -2}}, {{-9, 9}, {9, 9}}};
    all[0xB1] = plusMinus;
    HersheyGlyph times;                                                  // ×
    times.strokes = {{{-6, -6}, {6, 6}}, {{6, -6}, {-6, 6}}};
    all[0xD7] = times;
    HersheyGlyph middleDot;                                              // ·
    middleDot.strokes = {diamond(0, -2)};
    all[0xB7] = middleDot;
    all[0xA1] = turnedHalf(ch('!'));                                     // ¡
    all[0xBF] = turnedHalf(ch('?'));                                     // ¿
    all[0xB5] = withStrokes(ch('u'), {{{-5, -5}, {-5, 16}}});             // µ
    // One object serves all three superscripts, since each assignment into the map stores a copy.
    HersheyGlyph super;
    super.strokes = small(ch('1'), 0, -8);
    all[0xB9] = super;                                                   // ¹
    super.strokes = small(ch('2'), 0, -8);
    all[0xB2] = super;                                                   // ²
    super.strokes = small(ch('3'), 0, -8);
    all[0xB3] = super;                                                   // ³
    all[0xBC] = fraction(ch('1'), ch('4'));                              // ¼
    all[0xBD] = fraction(ch('1'), ch('2'));                              // ½
    all[0xBE] = fraction(ch('3'), ch('4'));                              // ¾
    all[0xA0] = ch(' ');                                                 // no-break space

    glyphs.clear();
    for (const auto& entry : all)
        glyphs.push_back(toTableGlyph(entry.first, entry.second));
    return true;
}

// After one leading byte, each point takes three bytes: a flag, x and y. The flag is 0 for the
// first point of a stroke and 1 for those that continue it, which is how strokes stay apart. A
// glyph with strokes of 2 and 3 points gives 1 + 5 * 3 = 16 bytes.
std::string encodeGlyphRecords(const TableGlyph& glyph)
{
    std::string out;
    out.push_back('\0'); // not read by the engine
    for (const Stroke& s : glyph.strokes) {
        for (size_t i = 0; i < s.size(); ++i) {
            out.push_back(char(i == 0 ? 0 : 1));
            // One signed byte holds -128 to 127. encodeTable checks this range before calling; a
            // direct caller has to do so itself.
            out.push_back(char(std::int8_t(s[i].x)));
            out.push_back(char(std::int8_t(s[i].y)));
        }
    }
    return out;
}

namespace {

// Writes the low byte first by shifting, so the result does not depend on the machine's byte
// order. 0x0102 in two bytes becomes 02 01.
void putLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

} // namespace

// The layout is a four-byte glyph count, then six bytes of index per glyph (code and offset), then
// the glyph area. Offsets count from the start of the area, which itself begins at 4 + 6 * count.
// An empty list gives a count of zero and succeeds.
bool encodeTable(std::vector<TableGlyph> glyphs, std::string& bytes, std::string& error)
{
    // Sorting works on the by-value copy, so the caller's order is untouched. It also brings equal
    // codes side by side, which the duplicate test below relies on.
    std::sort(glyphs.begin(), glyphs.end(),
              [](const TableGlyph& a, const TableGlyph& b) { return a.code < b.code; });
    std::string area;
    std::string index;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const TableGlyph& g = glyphs[i];
        if (i > 0 && glyphs[i - 1].code == g.code) {
            error = "code " + std::to_string(g.code) + " given twice";
            return false;
        }
        size_t records = 0;
        for (const Stroke& s : g.strokes) {
            records += s.size();
            for (const HersheyPoint& p : s) {
                if (p.x < -128 || p.x > 127 || p.y < -128 || p.y > 127) {
                    error = "glyph " + std::to_string(g.code) + " leaves the coordinate range";
                    return false;
                }
            }
        }
        // The record count is stored in a single byte, so kMaxRecords must not exceed 255.
        if (records > size_t(kMaxRecords)) {
            error = "glyph " + std::to_string(g.code) + " has " + std::to_string(records) + " records";
            return false;
        }
        putLittleEndian(index, g.code, 2);
        // Taken before the glyph is appended, so it points at the glyph's count byte. A first
        // glyph with 5 records takes 1 + 1 + 15 = 17 bytes, and the second one starts at offset
        // 17.
        putLittleEndian(index, std::uint32_t(area.size()), 4);
        area.push_back(char(records));
        area += encodeGlyphRecords(g);
    }
    // Output is assembled only after every glyph has passed its checks.
    bytes.clear();
    putLittleEndian(bytes, std::uint32_t(glyphs.size()), 4);
    bytes += index;
    bytes += area;
    return true;
}

} // namespace PlotFontTool
