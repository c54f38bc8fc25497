#pragma once

#include <QString>

#include <ostream>
#include <sstream>
#include <string>

namespace ZanSystem {

namespace Private {
// Prints text (UTF-8 for narrow streams, one element per character for wide
// ones); a continued line gets a separating blank first.
void printQString(std::ostream& stream, const QString& text, bool continued);
void printQString(std::wostream& stream, const QString& text, bool continued);
} // namespace Private

// Composes streamed values into one line, separated by single blanks, and
// hands the line to printLine on flush().
template <class Char>
class TextLineComposer
{
public:
    typedef std::basic_string<Char> String;

    virtual ~TextLineComposer() = default;
    virtual void printLine(const String& line) = 0;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isAtLineStart() const { return m_atLineStart; }

    TextLineComposer& operator<<(const QString& text)
    {
        if (m_enabled) {
            Private::printQString(m_stream, text, !m_atLineStart);
            m_atLineStart = false;
        }
        return *this;
    }

    TextLineComposer& operator<<(const Char* text)
    {
        if (m_enabled) {
            if (!m_atLineStart)
                m_stream << Char(' ');
            if (text)
                m_stream << text;
            m_atLineStart = false;
        }
        return *this;
    }

    TextLineComposer& operator<<(const String& text) { return *this << text.c_str(); }

    // Writes the line composed so far, also an empty one, and starts anew.
    void flush()
    {
        printLine(m_stream.str());
        m_stream.str(String());
        m_stream.clear();
        m_atLineStart = true;
    }

protected:
    bool m_enabled = true;
    bool m_atLineStart = true;
    std::basic_ostringstream<Char> m_stream;
};

extern template class TextLineComposer<char>;
extern template class TextLineComposer<wchar_t>;

} // namespace ZanSystem
