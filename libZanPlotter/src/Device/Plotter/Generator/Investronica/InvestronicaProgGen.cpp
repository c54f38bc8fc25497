#include "InvestronicaProgGen.h"

#include "InvestronicaProgGenCore.h"

namespace ZanSystem {
namespace Plot {

namespace {
InvestronicaProgGen s_generator;
const PlotProgGenRegistrar s_registrar("Investronica", &s_generator);
} // namespace

QStringList InvestronicaProgGen::generatePrograms(const PlotGraphInfo& graph, const PlotProgGenSettings& settings,
                                                  QString& error)
{
    return generateWithCore<InvestronicaProgGenCore>(graph, settings, error, IgnorePreference);
}

} // namespace Plot
} // namespace ZanSystem
