#pragma once

#include "PlotChar.h"
#include "ShxBox.h"

#include <QString>

#include <memory>
#include <vector>

namespace ZanSystem {

class CHybFont;

// The glyphs of "font.fnt", decoded once per process, sorted by code.
class PlotFontLib
{
public:
    // Lifts the full-width glyphs of the printable characters off the base line.
    static constexpr float kFullWidthRise = 15.0f; // font units

    static PlotFontLib& instance();

    PlotFontLib();
    virtual ~PlotFontLib() = default;
    PlotFontLib(const PlotFontLib&) = delete;
    PlotFontLib& operator=(const PlotFontLib&) = delete;

    void LoadFontLib();
    bool Create(CHybFont& font);
    bool InsertChar(PlotChar* glyph);
    const PlotChar* FindPlotChar(ushort code) const;
    bool FindPlotString(const QString& text, PlotChar& out) const;
    const ShxBox& area() const { return m_area; }
    void CalArea();
    int count() const { return int(m_glyphs.size()); }
    ushort mapChar(int ch) const { return ch >= 0 && ch < 256 ? m_charMap[ch] : 0; }

private:
    // Position for `code`, or -1 when refused (full or duplicate).
    int FindInsertPos(ushort code) const;

    std::vector<std::unique_ptr<PlotChar>> m_glyphs;
    size_t m_capacity = 0;
    ShxBox m_area;
    ushort m_charMap[256];
};

} // namespace ZanSystem
