#include "StudioCutterProgGen.h"

namespace ZanSystem {
namespace Plot {

namespace {
StudioCutterProgGen s_generator;
const PlotProgGenRegistrar s_registrar("StudioCutter", &s_generator);
} // namespace

} // namespace Plot
} // namespace ZanSystem
