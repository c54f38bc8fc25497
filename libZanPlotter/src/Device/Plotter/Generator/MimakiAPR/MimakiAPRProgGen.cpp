#include "MimakiAPRProgGen.h"

namespace ZanSystem {
namespace Plot {

namespace {
MimakiAPRProgGen s_generator;
const PlotProgGenRegistrar s_registrar("MimakiAPR", &s_generator);
} // namespace

} // namespace Plot
} // namespace ZanSystem
