/*
 * Numbered enums for log severity, where a smaller number is graver, and for plot job states and
 * device kinds. The job status is also declared as a meta type, so a QVariant can hold it.
 */
#pragma once

#include <QMetaType>

namespace ZanSystem {

enum LogLevel {
    LogFatal = 1,
    LogError = 2,
    LogWarning = 3,
    LogInfo = 4,
    LogDebug = 5
};

enum PlotJobStatus {
    PlotJobWaiting = 0,
    PlotJobPaused = 1,
    PlotJobProcessing = 2,
    PlotJobFinished = 3,
    PlotJobCancelled = 4,
    PlotJobError = 5
};

enum PlotDeviceType {
    PlotDevicePrinterType = 0,
    PlotDevicePlotterType = 1,
    PlotDeviceNetworkType = 2
};

} // namespace ZanSystem

Q_DECLARE_METATYPE(ZanSystem::PlotJobStatus)
