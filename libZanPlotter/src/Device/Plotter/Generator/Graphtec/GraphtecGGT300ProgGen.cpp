#include "GraphtecGGT300ProgGen.h"

namespace ZanSystem {
namespace Plot {

namespace {
GraphtecGGT300ProgGen s_generator;
const PlotProgGenRegistrar s_registrar("GraphtecGGT300", &s_generator);
} // namespace

} // namespace Plot
} // namespace ZanSystem
