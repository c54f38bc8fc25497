#include "PlotLogger.h"

#include "DefaultLogger.h"

#include <QCoreApplication>

namespace ZanSystem {
namespace Plot {

PlotLogger* PlotLogger::init()
{
    return instance();
}

PlotLogger* PlotLogger::instance()
{
    static PlotLogger logger;
    return &logger;
}

void PlotLogger::log(const QString& message, LogLevel level)
{
    QCoreApplication::postEvent(instance(), new PlotLogEvent(level, message), Qt::NormalEventPriority);
}

bool PlotLogger::event(QEvent* e)
{
    if (e->type() != PlotLogEvent::kType)
        return true;
    const auto* logEvent = static_cast<PlotLogEvent*>(e);
    writeLogLine(logEvent->level(), logEvent->message());
    return true;
}

} // namespace Plot
} // namespace ZanSystem
