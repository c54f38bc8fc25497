#pragma once

#include <QtGlobal>

namespace ZanSystem {
namespace Vantrel {

// Times, sizes and exit codes of the program's own classes.
namespace AppLimits {

constexpr int kSplashTimeMs = 2000;          // ms the start-up picture stays
constexpr int kFolderWatchIntervalMs = 1000; // ms between two looks at the devices' folders
constexpr int kSortIntervalMs = 500;         // ms between two looks whether the job table needs sorting
// On SIGTERM or SIGINT the program being sent gets this long to reach its
// own end before its job is cancelled: a large marker plots for minutes.
constexpr int kStopFinishWaitMs = 15 * 60 * 1000; // ms
constexpr int kStopCancelWaitMs = 30000; // ms a cancelled job and the engine's queue threads get to end
constexpr int kStopPollMs = 50;          // ms between two looks at the jobs while they end
constexpr qint64 kMaxAddressReplyBytes = 64 * 1024; // bytes kept of a public-address reply

constexpr int kFailureExitCode = -1;    // start-up failed
constexpr int kStartFailedExitCode = 2; // the headless service could not start

} // namespace AppLimits
} // namespace Vantrel
} // namespace ZanSystem
