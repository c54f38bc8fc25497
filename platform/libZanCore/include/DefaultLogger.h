#pragma once

#include "TextLineComposer.h"
#include "ZanTypes.h"

#include <QString>

#include <functional>

namespace ZanSystem {

// The line writer of a level, or null for a level nobody writes.
TextLineComposer<char>* DefaultLogger(LogLevel level);

// Writes one whole line at that level: composes it (while the logger is enabled)
// and flushes.
void writeLogLine(LogLevel level, const QString& line);

// Lines are written to standard error and, when set, appended to this file.
void setDefaultLogFile(const QString& path);

// Every written line is also passed here (tests capture lines with it).
typedef std::function<void(LogLevel, const QString&)> LogLineObserver;
void setLogLineObserver(LogLineObserver observer);

} // namespace ZanSystem
