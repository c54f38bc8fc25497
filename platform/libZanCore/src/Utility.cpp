/*
 * Small stateless helpers for string conversion, a checksum, simple HTML and rounding.
 */
#include "Utility.h"

#include <cmath>

namespace ZanSystem {

namespace Utility {

void stringConvert(const QString& text, std::wstring& wide)
{
    wide = text.toStdWString();
}

void stringConvert(const std::wstring& wide, QString& text)
{
    text = QString::fromStdWString(wide);
}

// The common CRC-32: "123456789" gives 0xCBF43926. A null pointer is treated like an empty text,
// and both give 0.
quint32 crc32(const char* text)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char* c = text; c && *c; ++c) {
        crc ^= quint8(*c);
        // The subtraction yields all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace Utility

QString toHtml(const QStringList& parts)
{
    QString html;
    // Parts alternate between plain and bold: "Delete ", "plan", "?" shows only "plan" in bold. An
    // odd count ends on a plain part.
    for (int i = 0; i < parts.size(); i += 2) {
        html += parts.at(i).toHtmlEscaped();
        const QString emphasised = i + 1 < parts.size() ? parts.at(i + 1) : QString();
        if (!emphasised.isEmpty())
            html += QStringLiteral("<b>") + emphasised.toHtmlEscaped() + QStringLiteral("</b>");
    }
    return html;
}

double roundToNearest(double value)
{
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return std::round(value);
}

} // namespace ZanSystem
