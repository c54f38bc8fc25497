#pragma once

#include <QtGlobal>

namespace ZanSystem {

class CHybFont;
class PlotChar;

// Interprets the byte codes of one font shape into glyph polylines.
class ShxExplainer
{
public:
    static constexpr int kStackPositions = 500;
    // Shapes may call each other; a cycle must not recurse for ever.
    static constexpr int kMaxSubshapeDepth = 16;
    // Commands carried out plus points drawn, over all shapes one interpreter
    // explains: shapes that call each other many times over stop here instead
    // of growing without end.
    static constexpr long long kMaxWork = 20000000;
    static constexpr long long kMaxGlyphWork = 200000; // the same for one glyph

    struct DrawInfo
    {
        float x = 0.0f;
        float y = 0.0f;
        float scale = 1.0f;
        bool penDown = true;
        float stack[kStackPositions * 2];
        int stackDepth = 0; // floats in use
        int nesting = 0;    // subshape depth
        long long work = 0; // commands carried out
        long long workLimit = kMaxWork;
    };

    explicit ShxExplainer(CHybFont& font) : m_font(font) {}
    virtual ~ShxExplainer() = default;

    void Attach(const char* bytes, int length, ushort code);
    int Explain(PlotChar& glyph);
    int ExplainSub(PlotChar& glyph, DrawInfo& info);
    int GetFirstCmd(int& pos);
    int GetNextCmd(int& pos);
    void moveTo(PlotChar& glyph, DrawInfo& info, float x, float y);
    void ShxCode10(PlotChar& glyph, DrawInfo& info, uchar radius, uchar octants);
    void ShxCode11(PlotChar& glyph, DrawInfo& info, const char* command);

private:
    int commandLength(int at) const;
    uchar byteAt(int at) const { return uchar(m_bytes[at]); }

    CHybFont& m_font;
    const char* m_bytes = nullptr;
    int m_length = 0;
    ushort m_code = 0;
    int m_cursor = 0;
    long long m_spent = 0; // work of the shapes explained so far
};

} // namespace ZanSystem
