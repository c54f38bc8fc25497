#pragma once

#include "Font/Coff.h"

#include <QString>

#include <string>
#include <unordered_map>

class QPainter;
class QPainterPath;

namespace ZanSystem {

// The greatest common divisor of the three values when the smallest is at
// least 2, else 1.
int GongYueShu(int a, int b, int c);

// An SHP big font in source-text form, with a transform for double-byte
// codes (above 256) and one for single-byte codes.
class CShpFontLib
{
public:
    static constexpr int kMaxHeaderLine = 1024;                 // characters, with the CRLF
    static constexpr long long kMaxFontBytes = 64LL * 1024 * 1024; // a source font far larger than any real one

    CShpFontLib() = default;
    virtual ~CShpFontLib() = default;

    bool LoadFont(const char* path);
    void RealseFont();
    bool IsLoaded() const { return m_loaded; }

    // `def` must be null; it receives a new[] text for a COutPutFont.
    bool FindShpCode(wchar_t code, char*& def);
    bool GetCharSize(wchar_t code, int& w, int& h, int& d);
    bool SetCancaoChar(wchar_t code, int width, int height);
    bool SetCancaoCharE(wchar_t code, int width, int height);
    void SetXCoff(int size, int den, int mul);
    void SetYCoff(int size, int den, int mul);
    void SetCoff(const Coff& coff) { m_wide = coff; }
    void SetAngle(float degrees);
    void SetAngle(float cos, float sin);
    const Coff& GetWideCoff() const { return m_wide; }
    const Coff& GetNarrowCoff() const { return m_narrow; }

    void ORender(QPainter* painter, int x, int y, wchar_t code, bool vertical);
    void ORender(QPainter* painter, int x, int y, const wchar_t* text, bool vertical);
    void OConvertToHPGlCmd(QString& out, int x, int y, wchar_t code, bool vertical);
    void OConvertToHPGlCmd(QString& out, int x, int y, const wchar_t* text, bool vertical);
    void OConvertToHPGlCmd(QString& out, int x, int y, const char* text, bool vertical);

private:
    bool SetReference(Coff& coff, wchar_t code, int width, int height);
    Coff& CoffFor(wchar_t code) { return unsigned(code) <= 256 ? m_narrow : m_wide; }
    const std::string* Definition(wchar_t code);
    std::string Lookup(wchar_t code) const;
    // Draws the characters of `text` (zero-terminated), each closed after it.
    void Draw(QPainterPath* path, QString* out, int x, int y, const wchar_t* text, bool vertical);

    std::string m_text;
    bool m_loaded = false;
    Coff m_wide;
    Coff m_narrow;
    // Definitions already found (empty: none), since subshapes look the same
    // codes up again and again.
    std::unordered_map<unsigned, std::string> m_found;
};

} // namespace ZanSystem
