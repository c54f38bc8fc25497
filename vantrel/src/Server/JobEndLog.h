#pragma once

#include "AbstractPlotJob.h"

#include <QString>

namespace ZanSystem {
namespace Vantrel {

// The log's line on how each job ended, in both modes: a job leaves the
// window's table, or was never in one, and its end would otherwise be lost.
namespace JobEndLog {

// "job "NAME" from WORKSTATION (server job N)", as the log names a job.
QString describe(const AbstractPlotJob& job);

// From now on the job's end is logged once, from the thread that ends it:
// plotted, failed with its message, or cancelled. A job already done is
// logged at once. Any thread.
void watch(const AbstractPlotJobPtr& job);

// While one lives, cancellations are not logged here: the program's stop
// names each job it cancels in lines of its own.
class StopScope
{
public:
    StopScope();
    ~StopScope();
    StopScope(const StopScope&) = delete;
    StopScope& operator=(const StopScope&) = delete;
};

} // namespace JobEndLog

} // namespace Vantrel
} // namespace ZanSystem
