#include "HPGL2ProgGen.h"

namespace ZanSystem {
namespace Plot {

namespace {
HPGL2ProgGen s_generator;
const PlotProgGenRegistrar s_registrar("HPGL2", &s_generator);
} // namespace

} // namespace Plot
} // namespace ZanSystem
