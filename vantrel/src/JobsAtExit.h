#pragma once

#include "AbstractPlotJob.h"

#include <QList>

namespace ZanSystem {
namespace Vantrel {

// The end of the jobs still held when the program stops. Queued jobs live
// in memory only, so each unfinished one is named in the log (job name,
// workstation, server job number) as it goes.
namespace JobsAtExit {

// Cancels the waiting and paused jobs and names each once it is cancelled,
// gives those being sent up to `finishWaitMs` to reach their program's own
// end and cancels those that do not; then waits up to `cancelWaitMs` for
// every cancelled one to end. Events are handled meanwhile. Returns the
// jobs still not done. The caller has stopped the engine's queues first
// (Vantrel2::stopJobQueues), so that no waiting job starts meanwhile.
int finish(const QList<AbstractPlotJobPtr>& jobs, int finishWaitMs, int cancelWaitMs);

} // namespace JobsAtExit

} // namespace Vantrel
} // namespace ZanSystem
