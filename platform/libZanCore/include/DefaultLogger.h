#pragma once

#include "TextLineComposer.h"
#include "ZanTypes.h"

#include <QString>

#include <functional>

namespace ZanSystem {

// The calling thread's line writer of a level, or null for a level nobody
// writes. Each thread composes in its own, so that lines never mix; its
// switch (setEnabled) is the thread's own too.
TextLineComposer<char>* DefaultLogger(LogLevel level);

// Writes one whole line at that level: composes it (while the logger is enabled)
// and flushes. Any thread.
void writeLogLine(LogLevel level, const QString& line);

// Lines are written to standard error and, when set, appended to this file.
// Control characters in a line are written as escapes (\n, \r, \t, \xHH,
// \uHHHH), so that one message is one line whatever text it carries.
void setDefaultLogFile(const QString& path);

// Every written line is also passed here (tests capture lines with it).
typedef std::function<void(LogLevel, const QString&)> LogLineObserver;
void setLogLineObserver(LogLineObserver observer);

} // namespace ZanSystem
