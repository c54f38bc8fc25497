/*
 * Keeps a shape font as source text, finds the definitions of characters in it and has COutPutFont
 * turn them into painter paths or HPGL commands. Lookups are cached by code until the font is
 * released. Scales come from a reference character or are set directly, separately for single-byte
 * and double-byte codes, while the angle is common to both. The drawing calls all end in one loop
 * that carries position and spent work from character to character.
 */
#include "ShpFontLib.h"

#include "Font/CharToUniCodeChar.h"
#include "Font/OutPutFont.h"
#include "Font/ShxExplainer.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace ZanSystem {

namespace {
constexpr double kPi = 3.1415926;
}

int GongYueShu(int a, int b, int c)
{
    // Zero and negative values end here, so (12, 8, 0) gives 1 and (12, 8, 4) gives 4. The result
    // is at least 1, and callers can divide by it.
    if (std::min({a, b, c}) < 2)
        return 1;
    return std::gcd(std::gcd(a, b), c);
}

bool CShpFontLib::LoadFont(const char* path)
{
    // The old font goes first, so a failed load leaves the library unloaded and not with the
    // previous text.
    RealseFont();
    if (!path)
        return false;
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFontBytes)
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    // The text ends at its first NUL, as a C string would.
    m_text.assign(bytes.constData(), strnlen(bytes.constData(), size_t(bytes.size())));
    m_loaded = true;
    return true;
}

void CShpFontLib::RealseFont()
{
    m_text.clear();
    // The cached definitions belong to the old text and must go with it.
    m_found.clear();
    m_loaded = false;
}

std::string CShpFontLib::Lookup(wchar_t code) const
{
    char header[16];
    const unsigned c = unsigned(code);
    // Code 65 is searched as "*65," and code 0xB0A1 as "*0B0A1,". The comma keeps "*6," from
    // matching the header of 65.
    if (c <= 256)
        std::snprintf(header, sizeof header, "*%u,", c);
    else
        std::snprintf(header, sizeof header, "*0%02X%02X,", (c >> 8) & 0xFF, c & 0xFF);
    const size_t at = m_text.find(header);
    if (at == std::string::npos)
        return std::string();
    const size_t lineEnd = m_text.find("\r\n", at);
    std::string def;
    if (lineEnd == std::string::npos) {
        // No line end: a definition that cannot be sized.
        if (m_text.size() - at > size_t(kMaxHeaderLine))
            return std::string();
        return m_text.substr(at);
    }
    if (lineEnd + 2 - at > size_t(kMaxHeaderLine))
        return std::string();
    // The header line keeps its CRLF, while the data lines are joined without line ends:
    // "*65,3,A", "1,2," and "0" give the header, CRLF and "1,2,0". Data lines may end in LF alone.
    def = m_text.substr(at, lineEnd + 2 - at);
    size_t p = lineEnd + 2;
    while (p < m_text.size()) {
        size_t nl = m_text.find('\n', p);
        const size_t next = nl == std::string::npos ? m_text.size() : nl + 1;
        size_t end = nl == std::string::npos ? m_text.size() : nl;
        if (end > p && m_text[end - 1] == '\r')
            --end;
        if (end == p)
            break; // the empty line ends the definition
        def.append(m_text, p, end - p);
        p = next;
    }
    return def;
}

// Codes that are not in the font are cached too, as empty strings, so they are searched once. The
// pointer survives later insertions into the map but not RealseFont.
const std::string* CShpFontLib::Definition(wchar_t code)
{
    if (!m_loaded)
        return nullptr;
    auto it = m_found.find(unsigned(code));
    if (it == m_found.end())
        it = m_found.emplace(unsigned(code), Lookup(code)).first;
    return it->second.empty() ? nullptr : &it->second;
}

bool CShpFontLib::FindShpCode(wchar_t code, char*& def)
{
    if (def)
        return false;
    const std::string* found = Definition(code);
    if (!found)
        return false;
    // One byte more than the text, for the terminating zero. The buffer passes to the caller.
    def = new char[found->size() + 1];
    std::memcpy(def, found->c_str(), found->size() + 1);
    return true;
}

// Gives the bounds in lowest terms: 24, 36, 12 become 2, 3, 1. On failure the outputs are left
// alone.
bool CShpFontLib::GetCharSize(wchar_t code, int& w, int& h, int& d)
{
    char* def = nullptr;
    if (!FindShpCode(code, def))
        return false;
    COutPutFont font(def, this);
    int bw = 0, bh = 0, bd = 0;
    if (!font.GetBound(bw, bh, bd))
        return false;
    const int g = GongYueShu(bw, bh, bd);
    w = bw / g;
    h = bh / g;
    d = bd / g;
    return true;
}

// The scale is the fraction width * d / w, and likewise for the height. Dividing w, h and d by a
// common factor does not change it. With w 2, d 1 and width 10 it is 10/2. Both products are
// checked before either axis is written, so a failure cannot leave one axis changed.
bool CShpFontLib::SetReference(Coff& coff, wchar_t code, int width, int height)
{
    int w = 0, h = 0, d = 0;
    if (!GetCharSize(code, w, h, d))
        return false;
    // A scale that does not fit an int is no scale: nothing is set.
    int xNum = 0, yNum = 0;
    if ((w != 0 && __builtin_mul_overflow(width, d, &xNum)) || (h != 0 && __builtin_mul_overflow(height, d, &yNum)))
        return false;
    // An axis without advance keeps its old scale: a denominator of 0 would
    // make every offset undefined.
    if (w != 0) {
        coff.xNum = xNum;
        coff.xDen = w;
        coff.xSize = width;
    }
    if (h != 0) {
        coff.yNum = yNum;
        coff.yDen = h;
        coff.ySize = height;
    }
    return true;
}

bool CShpFontLib::SetCancaoChar(wchar_t code, int width, int height)
{
    return SetReference(m_wide, code, width, height);
}

bool CShpFontLib::SetCancaoCharE(wchar_t code, int width, int height)
{
    return SetReference(m_narrow, code, width, height);
}

// Sets the double-byte transform without a reference character; the single-byte one keeps its
// scale.
void CShpFontLib::SetXCoff(int size, int den, int mul)
{
    m_wide.xSize = size;
    m_wide.xDen = den;
    m_wide.xNum = size * mul;
}

void CShpFontLib::SetYCoff(int size, int den, int mul)
{
    m_wide.ySize = size;
    m_wide.yDen = den;
    m_wide.yNum = size * mul;
}

void CShpFontLib::SetAngle(float degrees)
{
    const double r = degrees * kPi / 180.0;
    SetAngle(float(std::cos(r)), float(std::sin(r)));
}

void CShpFontLib::SetAngle(float cos, float sin)
{
    // Both transforms turn together, so text that mixes single-byte and double-byte codes keeps
    // one direction.
    m_wide.cos = m_narrow.cos = cos;
    m_wide.sin = m_narrow.sin = sin;
}

// Writes to `path` when it is given, otherwise to `out`, which must then not be null.
void CShpFontLib::Draw(QPainterPath* path, QString* out, int x, int y, const wchar_t* text, bool vertical)
{
    if (!text)
        return;
    COutPutFont::DRAWINFO info;
    info.vertical = vertical;
    info.x = x;
    info.y = y;
    for (const wchar_t* c = text; *c; ++c) {
        // Work adds up over the whole string; once the total is used up, the remaining characters
        // are left out.
        if (info.work >= ShxExplainer::kMaxWork)
            break;
        char* def = nullptr;
        if (!FindShpCode(*c, def))
            continue; // no definition: skipped, no advance
        COutPutFont font(def, this);
        const Coff& coff = CoffFor(*c);
        // Each character may add up to kMaxGlyphWork, but not beyond the total: at 19,900,000
        // spent the limit is 20,000,000, not 20,100,000.
        info.workLimit = std::min(info.work + ShxExplainer::kMaxGlyphWork, ShxExplainer::kMaxWork);
        if (path)
            font.Render(*path, coff, &info);
        else
            font.ConvertToHPGLCmd(*out, coff, &info);
        info.Close(coff);
    }
}

void CShpFontLib::ORender(QPainter* painter, int x, int y, wchar_t code, bool vertical)
{
    const wchar_t text[2] = {code, 0};
    // A zero code is passed as null, which draws nothing.
    ORender(painter, x, y, code ? text : nullptr, vertical);
}

void CShpFontLib::ORender(QPainter* painter, int x, int y, const wchar_t* text, bool vertical)
{
    if (!painter)
        return;
    QPainterPath path;
    path.moveTo(x, y);
    Draw(&path, nullptr, x, y, text, vertical);
    // The whole string is one path, stroked and filled with the pen and brush the painter has now.
    painter->drawPath(path);
}

void CShpFontLib::OConvertToHPGlCmd(QString& out, int x, int y, wchar_t code, bool vertical)
{
    const wchar_t text[2] = {code, 0};
    OConvertToHPGlCmd(out, x, y, text, vertical);
}

void CShpFontLib::OConvertToHPGlCmd(QString& out, int x, int y, const wchar_t* text, bool vertical)
{
    // The pen-up move to the start is written even when no character follows.
    out += QString("PU%1,%2;").arg(x).arg(y);
    Draw(nullptr, &out, x, y, text, vertical);
}

void CShpFontLib::OConvertToHPGlCmd(QString& out, int x, int y, const char* text, bool vertical)
{
    const CCharToUniCodeChar wide(text);
    const wchar_t none = 0;
    // A null conversion result becomes an empty string, so only the pen-up move is written. `wide`
    // has to live until the call returns, since it holds the text.
    OConvertToHPGlCmd(out, x, y, wide.GetWChar() ? wide.GetWChar() : &none, vertical);
}

} // namespace ZanSystem
