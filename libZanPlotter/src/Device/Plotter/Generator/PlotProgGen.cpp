#include "PlotProgGen.h"

#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"
#include "PlotLogger.h"

#include <QDebug>

#include <cstring>

namespace ZanSystem {
namespace Plot {

namespace {

struct RegistryRow
{
    const char* name;
    PlotProgGen* generator;
};

// The one list of driver names, in lookup order. Constant-initialised, so
// registrars of other files may fill it in any order while loading.
RegistryRow s_rows[] = {
    { "PlotterCutter", nullptr },
    { "MimakiAPR", nullptr },
    { "Graphtec", nullptr },
    { "GraphtecG", nullptr },
    { "StudioCutter", nullptr },
    { "GraphtecGGT", nullptr },
    { "GraphtecGGT300", nullptr },
    { "PlotterSpeed", nullptr },
    { "HPGL2", nullptr },
    { "Inkjet Printer", nullptr },
    { "Investronica", nullptr },
    { "PlotCF", nullptr },
    { "Microdynamic", nullptr },
};

// The registry's objects are built at compile time: no construction code,
// no first-use guard, nothing to destroy.
[[maybe_unused]] constexpr PlotDefaultProgGen kConstantInitialised{};

} // namespace

PlotProgGen* PlotProgGen::getGenerator(const QString& driverName)
{
    static PlotDefaultProgGen s_default; // constant-initialised, lives until the end
    if (driverName.isEmpty())
        return &s_default;
    for (const RegistryRow& row : s_rows) {
        if (driverName == QLatin1String(row.name))
            return row.generator;
    }
    return nullptr;
}

PlotProgGen* PlotProgGen::getGeneratorOrDefault(const QString& driverName)
{
    PlotProgGen* generator = getGenerator(driverName);
    if (generator)
        return generator;
    PlotLogger::logWarn(QStringLiteral("requested plot program generator not found:") + driverName
                        + QStringLiteral(" use the default generator instead"));
    return getGenerator(QString());
}

QStringList PlotProgGen::driverNames()
{
    QStringList names;
    names.append(QString());
    for (const RegistryRow& row : s_rows)
        names.append(QString::fromLatin1(row.name));
    return names;
}

bool PlotProgGen::registerGenerator(const char* driverName, PlotProgGen* generator)
{
    if (!driverName || !generator)
        return false;
    for (RegistryRow& row : s_rows) {
        if (std::strcmp(row.name, driverName) != 0)
            continue;
        if (row.generator) {
            qWarning("plot program generator registered twice: %s", driverName);
            return false;
        }
        row.generator = generator;
        return true;
    }
    qWarning("plot program generator not in the registry: %s", driverName);
    return false;
}

PlotProgGenRegistrar::PlotProgGenRegistrar(const char* driverName, PlotProgGen* generator)
{
    PlotProgGen::registerGenerator(driverName, generator);
}

} // namespace Plot
} // namespace ZanSystem
