#pragma once

#include <vector>

namespace ZanSystem {

// Wide-character copy of a multibyte (double-byte) text: a byte below 0x80
// is one character, a byte with the high bit set leads a pair.
class CCharToUniCodeChar
{
public:
    explicit CCharToUniCodeChar(const char* text);

    // Zero-terminated; null when the text gave no characters.
    const wchar_t* GetWChar() const { return m_chars.empty() ? nullptr : m_chars.data(); }
    int Length() const { return m_chars.empty() ? 0 : int(m_chars.size()) - 1; }
    wchar_t operator[](int i) const { return (i >= 0 && i < Length()) ? m_chars[i] : 0; }

private:
    std::vector<wchar_t> m_chars;
};

} // namespace ZanSystem
