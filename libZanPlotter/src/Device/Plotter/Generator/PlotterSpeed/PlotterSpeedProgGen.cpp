/*
 * Connects the registry's PlotterSpeed entry to the speed core and its settings page. One
 * generator registers itself while the library loads, and generatePrograms then pairs the core
 * with parseProgGenPref as the reader of the job's preference. That reader checks each number on
 * its own, so one bad value costs only that value and adds a message to the error text. The driver
 * configuration is parsed by the default generator's code.
 */
#include "PlotterSpeedProgGen.h"

#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"
#include "PlotterSpeedPrefWidgetImpl.h"
#include "PlotterSpeedProgGenCore.h"

namespace ZanSystem {
namespace Plot {

namespace {
PlotterSpeedProgGen s_generator;
// The name must equal a registry row exactly; otherwise registration is refused with a warning and
// lookups do not find this generator.
const PlotProgGenRegistrar s_registrar("PlotterSpeed", &s_generator);
} // namespace

QStringList PlotterSpeedProgGen::generatePrograms(const PlotGraphInfo& graph, const PlotProgGenSettings& settings,
                                                  QString& error)
{
    using Reader = PlotPreferenceReader<PlotterSpeedProgGenPref, &PlotterSpeedProgGen::parseProgGenPref>;
    return PlotCoreProgGen<PlotterSpeedProgGenCore, Reader>::generate(graph, settings, error);
}

AbstractPlotterPrefWidget* PlotterSpeedProgGen::createPrefWidget(const PlotterModel& model, const PlotterConfig&)
{
    return PlotDefaultProgGen::createPrefWidgetFor<PlotterSpeedPrefWidgetImpl>(model, false);
}

PlotDefaultDriverConfig PlotterSpeedProgGen::parseDriverConfig(const QString& xml, QString& error)
{
    return PlotDefaultProgGen::parseDriverConfig(xml, error);
}

PlotterSpeedProgGenPref PlotterSpeedProgGen::parseProgGenPref(const QString& xml, QString& error)
{
    PlotterSpeedProgGenPref pref;
    QDomDocument doc;
    const QDomElement e = PlotDefaultProgGen::preferenceElement(xml, QStringLiteral("preferenceSpeed"), doc, error);
    if (e.isNull())
        return pref;
    // Each row ties an attribute to a member of pref and its default, so one loop can read, check
    // and replace all four numbers.
    struct Field
    {
        const char* name;
        double* value;
        double byDefault;
    };
    const Field fields[] = {
        { "contourSpeed", &pref.contourSpeed, PlotterSpeedProgGenPref::kDefaultContourSpeed },
        { "maximumSpeed", &pref.maximumSpeed, PlotterSpeedProgGenPref::kDefaultMaximumSpeed },
        { "contourA", &pref.contourA, PlotterSpeedProgGenPref::kDefaultContourA },
        { "maximumA", &pref.maximumA, PlotterSpeedProgGenPref::kDefaultMaximumA },
    };
    for (const Field& f : fields) {
        // A missing or unreadable attribute reads as 0 and goes through the same range check.
        const QString name = QString::fromLatin1(f.name);
        *f.value = e.attribute(name).toDouble();
        // The cutter gets 16 bits of tenths: a value beyond them is not
        // wrapped but replaced by the default.
        if (!PlotterSpeedProgGenPref::fitsField(*f.value)) {
            // Keeps earlier messages, so several bad values are all named, in table order.
            if (!error.isEmpty())
                error += QLatin1Char(' ');
            error += name + QStringLiteral(" out of range, the default is used");
            *f.value = f.byDefault;
        }
    }
    // Any text other than true, and a missing attribute too, turns the flag off without a message.
    pref.reduceFrameSize = e.attribute(QStringLiteral("reduceFrameSize")) == QLatin1String("true");
    return pref;
}

} // namespace Plot
} // namespace ZanSystem
