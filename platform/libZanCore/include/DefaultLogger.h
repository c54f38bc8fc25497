#pragma once

#include "ZanTypes.h"

#include <QString>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>

namespace ZanSystem {

// Composes text into one line and hands each finished line to writeLine.
template <class Char>
class TextLineComposer
{
public:
    typedef std::basic_string<Char> String;

    virtual ~TextLineComposer() = default;
    virtual void writeLine(const String& line) = 0;

    std::basic_ostream<Char>& stream() { return m_stream; }
    bool isOutputOn() const { return m_outputOn; }
    void setOutputOn(bool on) { m_outputOn = on; }
    bool isAtLineStart() const { return m_atLineStart; }
    void setAtLineStart(bool atStart) { m_atLineStart = atStart; }

    void flush()
    {
        writeLine(m_stream.str());
        m_stream.str(String());
        m_stream.clear();
        m_atLineStart = true;
    }

private:
    std::basic_ostringstream<Char> m_stream;
    bool m_outputOn = true;
    bool m_atLineStart = true;
};

namespace Private {
// Prints text as UTF-8; a continued line gets a separating blank first.
void printQString(std::ostream& stream, const QString& text, bool continued);
} // namespace Private

// The line writer of a level, or null for a level nobody writes.
TextLineComposer<char>* DefaultLogger(LogLevel level);

// Writes one whole line at that level: composes it (while output is on)
// and flushes.
void writeLogLine(LogLevel level, const QString& line);

// Lines are written to standard error and, when set, appended to this file.
void setDefaultLogFile(const QString& path);

// Every written line is also passed here (tests capture lines with it).
typedef std::function<void(LogLevel, const QString&)> LogLineObserver;
void setLogLineObserver(LogLineObserver observer);

} // namespace ZanSystem
