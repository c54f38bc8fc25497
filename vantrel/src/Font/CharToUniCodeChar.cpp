/*
 * Splits a double-byte text into wide characters by byte pairs; text that the C locale cannot
 * convert yields an empty result.
 */
#include "CharToUniCodeChar.h"

#include <cstdlib>

namespace ZanSystem {

CCharToUniCodeChar::CCharToUniCodeChar(const char* text)
{
    if (!text)
        return;
    const size_t counted = std::mbstowcs(nullptr, text, 0);
    if (counted == size_t(-1) || counted == 0)
        return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < counted && *p; ++i) {
        if (*p < 0x80) {
            m_chars.push_back(wchar_t(*p++));
        } else if (p[1]) {
            // The pair's code is kept, not translated: bytes 0xB0 0xA1 give 0xB0A1.
            m_chars.push_back(wchar_t(p[0] * 256 + p[1]));
            p += 2;
        } else {
            break; // a lead byte without its trail ends the text
        }
    }
    if (!m_chars.empty())
        m_chars.push_back(0);
}

} // namespace ZanSystem
