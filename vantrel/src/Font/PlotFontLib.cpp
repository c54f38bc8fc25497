/*
 * Decodes the shapes of a font file into a list of glyphs sorted by code, and lays strings out
 * from that list. Loading passes every shape through one explainer and inserts the result at the
 * position found by binary search; lookup relies on that order. The merged box of the glyphs gives
 * the cell width for strings, so it is computed after the last insertion. Text characters are
 * turned into font codes before they are looked up.
 */
#include "PlotFontLib.h"

#include "HybFont.h"
#include "ShxExplainer.h"

#include <QCoreApplication>
#include <QFile>

namespace ZanSystem {

namespace {
constexpr ushort kIdeographicSpace = 0xA1A1;
constexpr ushort kFullWidthExclamation = 0xA3A1; // first of the full-width forms of ! .. ~
} // namespace

PlotFontLib& PlotFontLib::instance()
{
    static PlotFontLib s_font_lib;
    return s_font_lib;
}

PlotFontLib::PlotFontLib()
{
    for (ushort& c : m_charMap)
        c = 0;
    m_charMap[32] = kIdeographicSpace;
    // The printable characters map in order: '!' (33) gives 0xA3A1 and '~' (126) gives 0xA3FE. The
    // other entries, apart from the space, stay 0.
    for (int ch = 33; ch <= 126; ++ch)
        m_charMap[ch] = ushort(kFullWidthExclamation + (ch - 33));
    LoadFontLib();
}

void PlotFontLib::LoadFontLib()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/font.fnt");
    if (!QFile::exists(path))
        return;
    CHybFont font;
    if (font.LoadFont(path))
        Create(font);
}

// Replaces whatever was loaded before. A font that reports no shapes leaves the list empty and
// returns false.
bool PlotFontLib::Create(CHybFont& font)
{
    m_glyphs.clear();
    m_area.Initialize();
    m_capacity = size_t(font.GetExactNum());
    if (m_capacity == 0)
        return false;
    m_glyphs.reserve(m_capacity);
    // Shared by the whole font, so its total work limit covers the glyphs together.
    ShxExplainer explainer(font);
    int length = 0;
    ushort code = 0;
    for (const char* bytes = font.GetFirstShape(length, code); bytes; bytes = font.GetNextShape(length, code)) {
        auto glyph = std::make_unique<PlotChar>();
        explainer.Attach(bytes, length, code);
        explainer.Explain(*glyph);
        glyph->SetChar(code);
        glyph->CalArea();
        glyph->FreeUsedSpace();
        PlotChar* raw = glyph.release();
        // The list owns the glyph only after a successful insert. A refused one is still ours to
        // delete, so of two shapes with the same code the first stays.
        if (!InsertChar(raw))
            delete raw;
    }
    CalArea();
    return true;
}

int PlotFontLib::FindInsertPos(ushort code) const
{
    const int count = int(m_glyphs.size());
    if (size_t(count) >= m_capacity)
        return -1;
    // Testing both ends first lets codes that arrive in ascending order be appended without a
    // search.
    if (count == 0 || code < m_glyphs.front()->GetChar())
        return 0;
    if (code > m_glyphs.back()->GetChar())
        return count;
    if (code == m_glyphs.front()->GetChar() || code == m_glyphs.back()->GetChar())
        return -1;
    // Finds the first glyph with a greater code. With codes 10, 20, 30, 40 and a new 25, lo goes
    // to 2, then hi to 2, and the glyph goes in before 30.
    int lo = 0;
    int hi = count - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const ushort c = m_glyphs[size_t(mid)]->GetChar();
        if (c == code)
            return -1;
        if (c < code)
            lo = mid + 1;
        else
            hi = mid;
    }
    return m_glyphs[size_t(lo)]->GetChar() == code ? -1 : lo;
}

bool PlotFontLib::InsertChar(PlotChar* glyph)
{
    if (!glyph)
        return false;
    const int pos = FindInsertPos(glyph->GetChar());
    if (pos < 0)
        return false;
    m_glyphs.insert(m_glyphs.begin() + pos, std::unique_ptr<PlotChar>(glyph));
    return true;
}

const PlotChar* PlotFontLib::FindPlotChar(ushort code) const
{
    if (m_glyphs.empty() || code < m_glyphs.front()->GetChar() || code > m_glyphs.back()->GetChar())
        return nullptr;
    int lo = 0;
    int hi = int(m_glyphs.size()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const ushort c = m_glyphs[size_t(mid)]->GetChar();
        if (c == code)
            return m_glyphs[size_t(mid)].get();
        if (c < code)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

// Appends to what `out` already holds and returns true even when no character had a glyph.
bool PlotFontLib::FindPlotString(const QString& text, PlotChar& out) const
{
    qint64 placed = 0;
    for (int i = 0; i < text.size(); ++i) {
        const ushort u = text.at(i).unicode();
        ushort code = 0;
        float rise = kFullWidthRise;
        if (u < 0x80) {
            code = m_charMap[u];
        } else if (u <= 0xFF) {
            if (i + 1 >= text.size())
                break;
            // Two characters up to 0xFF are the lead and trail byte of one code: 0xB0 and 0xA1
            // give 0xB0A1. A lead byte at the end of the text is dropped.
            const ushort next = text.at(++i).unicode();
            code = ushort(u * 256 + (next > 0xFF ? 0 : (next & 0xFF)));
            rise = 0.0f;
        } else {
            code = m_charMap[0];
        }
        const PlotChar* glyph = FindPlotChar(code);
        if (!glyph)
            continue;
        PlotChar copy(*glyph);
        // Cells are as wide as the right edge of the common box: with maxX 100 the glyphs start at
        // 0, 100, 200. Characters without a glyph use no cell, because only placed ones are
        // counted.
        copy.Move(float(placed * m_area.maxX), rise);
        out.Append(copy);
        ++placed;
    }
    return true;
}

void PlotFontLib::CalArea()
{
    m_area.Initialize();
    for (const auto& g : m_glyphs)
        m_area.Merge(g->GetArea());
}

} // namespace ZanSystem
