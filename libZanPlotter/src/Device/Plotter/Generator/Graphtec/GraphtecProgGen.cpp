#include "GraphtecProgGen.h"

namespace ZanSystem {
namespace Plot {

namespace {
GraphtecProgGen s_generator;
const PlotProgGenRegistrar s_registrar("Graphtec", &s_generator);
} // namespace

} // namespace Plot
} // namespace ZanSystem
