#pragma once

#include <QString>

#include <string>

namespace ZanSystem {
namespace Utility {

// One wide character per UTF-16 unit of the text, so that positions match.
inline void stringConvert(const QString& text, std::wstring& out)
{
    out.clear();
    out.reserve(size_t(text.size()));
    for (const QChar c : text)
        out.push_back(wchar_t(c.unicode()));
}

} // namespace Utility
} // namespace ZanSystem
