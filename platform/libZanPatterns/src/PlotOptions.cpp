/*
 * Keeps the last options in memory for the running process, under a mutex.
 */
#include "PlotOptions.h"

#include <QMutex>
#include <QMutexLocker>

namespace ZanSystem {

namespace {

QMutex s_mutex;
PlotOptions s_preferences;

} // namespace

PlotOptions PlotOptions::loadFromPreferences()
{
    QMutexLocker locker(&s_mutex);
    // The copy is made before the locker is released, so a caller cannot see half-written scales.
    return s_preferences;
}

void PlotOptions::saveToPreferences(const PlotOptions& options)
{
    QMutexLocker locker(&s_mutex);
    s_preferences = options;
}

} // namespace ZanSystem
