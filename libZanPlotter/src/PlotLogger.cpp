#include "PlotLogger.h"

#include "DefaultLogger.h"

#include <QCoreApplication>
#include <QThread>

namespace ZanSystem {
namespace Plot {

PlotLogger::PlotLogger()
{
    // Built before the logger, the default loggers outlive it: the lines
    // still queued at its destruction have somewhere to go.
    DefaultLogger(LogError);
    watchQuit();
}

PlotLogger::~PlotLogger()
{
    writeQueued();
}

PlotLogger* PlotLogger::init()
{
    PlotLogger* logger = instance();
    logger->watchQuit();
    return logger;
}

PlotLogger* PlotLogger::instance()
{
    static PlotLogger logger;
    return &logger;
}

void PlotLogger::watchQuit()
{
    QCoreApplication* app = QCoreApplication::instance();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_watchingQuit || !app)
        return;
    m_watchingQuit = true;
    // After aboutToQuit no event loop delivers what is still posted.
    connect(app, &QCoreApplication::aboutToQuit, this, &PlotLogger::writeQueued, Qt::DirectConnection);
}

void PlotLogger::log(const QString& message, LogLevel level)
{
    PlotLogger* logger = instance();
    if (QThread::currentThread() == logger->thread()) {
        // What other threads logged before goes first.
        logger->writeQueued();
        writeLogLine(level, message);
        return;
    }
    // Queued and posted together, so every event finds its own line first.
    std::lock_guard<std::mutex> lock(logger->m_mutex);
    logger->m_queued.append(Line{level, message});
    QCoreApplication::postEvent(logger, new PlotLogEvent(level, message), Qt::NormalEventPriority);
}

bool PlotLogger::event(QEvent* e)
{
    if (e->type() != PlotLogEvent::kType)
        return true;
    Line line{LogError, QString()};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Already written by a flush that came first.
        if (m_queued.isEmpty())
            return true;
        line = m_queued.takeFirst();
    }
    writeLogLine(line.level, line.message);
    return true;
}

void PlotLogger::writeQueued()
{
    QVector<Line> lines;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        lines.swap(m_queued);
    }
    for (const Line& line : lines)
        writeLogLine(line.level, line.message);
}

} // namespace Plot
} // namespace ZanSystem
