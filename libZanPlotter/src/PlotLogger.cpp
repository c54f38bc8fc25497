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
    TextLineComposer<char>* composer = DefaultLogger(logEvent->level());
    if (!composer)
        return true;
    if (composer->isOutputOn()) {
        Private::printQString(composer->stream(), logEvent->message(), !composer->isAtLineStart());
        composer->setAtLineStart(false);
    }
    composer->flush();
    return true;
}

} // namespace Plot
} // namespace ZanSystem
