#include "GraphtecGProgGen.h"

namespace ZanSystem {
namespace Plot {

namespace {
GraphtecGProgGen s_generator;
const PlotProgGenRegistrar s_registrar("GraphtecG", &s_generator);
} // namespace

} // namespace Plot
} // namespace ZanSystem
