#include "PlotCFProgGen.h"

namespace ZanSystem {
namespace Plot {

namespace {
PlotCFProgGen s_generator;
const PlotProgGenRegistrar s_registrar("PlotCF", &s_generator);
} // namespace

} // namespace Plot
} // namespace ZanSystem
