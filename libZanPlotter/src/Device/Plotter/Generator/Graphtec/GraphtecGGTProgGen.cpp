#include "GraphtecGGTProgGen.h"

namespace ZanSystem {
namespace Plot {

namespace {
GraphtecGGTProgGen s_generator;
const PlotProgGenRegistrar s_registrar("GraphtecGGT", &s_generator);
} // namespace

} // namespace Plot
} // namespace ZanSystem
