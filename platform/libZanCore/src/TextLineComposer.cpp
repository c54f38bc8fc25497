/*
 * Writes a QString to a narrow stream as UTF-8 and to a wide one as wide characters, with a space
 * before it when it continues a line. The composer template is instantiated here for both
 * character types.
 */
#include "TextLineComposer.h"

#include "Utility.h"

namespace ZanSystem {

namespace Private {

void printQString(std::ostream& stream, const QString& text, bool continued)
{
    if (continued)
        stream << ' ';
    const QByteArray utf8 = text.toUtf8();
    // Written by length, so a null character inside the text does not cut it short.
    stream.write(utf8.constData(), utf8.size());
}

void printQString(std::wostream& stream, const QString& text, bool continued)
{
    if (continued)
        stream << L' ';
    std::wstring wide;
    Utility::stringConvert(text, wide);
    stream << wide;
}

} // namespace Private

template class TextLineComposer<char>;
template class TextLineComposer<wchar_t>;

} // namespace ZanSystem
