/*
 * Collects log lines through the logger's observer and hands the test copies of them. The observer
 * may run on any thread, so the list is guarded by a mutex. Most queries first run pending events,
 * then lock.
 */
#include "LogCapture.h"

#include "DefaultLogger.h"

#include <QCoreApplication>

namespace ZanTest {

LogCapture::LogCapture()
{
    ZanSystem::setLogLineObserver([this](ZanSystem::LogLevel level, const QString& line) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.append(qMakePair(level, line));
    });
}

LogCapture::~LogCapture()
{
    ZanSystem::setLogLineObserver(nullptr);
}

QStringList LogCapture::lines() const
{
    flushEvents();
    return writtenLines();
}

QStringList LogCapture::writtenLines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList out;
    for (const auto& l : m_lines)
        out << l.second;
    return out;
}

QStringList LogCapture::lines(ZanSystem::LogLevel level) const
{
    // Events run before the lock is taken: they may log, and the observer locks this same
    // non-recursive mutex.
    flushEvents();
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList out;
    for (const auto& l : m_lines)
        if (l.first == level)
            out << l.second;
    return out;
}

bool LogCapture::contains(const QString& line) const
{
    return lines().contains(line);
}

void LogCapture::clear()
{
    // Lines still waiting in the event queue are written first, so they cannot turn up after the
    // clear.
    flushEvents();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

void LogCapture::flushEvents() const
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace ZanTest
