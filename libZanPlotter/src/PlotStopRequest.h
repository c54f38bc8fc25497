#pragma once

#include <functional>

namespace ZanSystem {
namespace Plot {

// Asked by long stages of a job (preprocessing, program generation) between
// canvases and objects: true once the job's cancel was requested. An empty
// request never stops.
using PlotStopRequest = std::function<bool()>;

} // namespace Plot
} // namespace ZanSystem
