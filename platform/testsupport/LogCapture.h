#pragma once

#include "ZanTypes.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <mutex>

namespace ZanTest {

// Captures the lines written through the core's default logger while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    QStringList lines(ZanSystem::LogLevel level) const;
    // What is written so far, without running pending events.
    QStringList writtenLines() const;
    bool contains(const QString& line) const;
    void clear();
    // Runs pending events so that lines posted to the GUI thread are written.
    void flushEvents() const;

private:
    // Not a QMutex: the thread checker sees this one, and the loggers write from any thread.
    mutable std::mutex m_mutex;
    QVector<QPair<ZanSystem::LogLevel, QString>> m_lines;
};

} // namespace ZanTest
