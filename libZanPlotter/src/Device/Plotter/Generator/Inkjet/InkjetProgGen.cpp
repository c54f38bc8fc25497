#include "InkjetProgGen.h"

#include "InkjetConfigPrefWidgetImpel.h"
#include "InkjetCutConfigPrefWidgetImpel.h"

#include <QDomDocument>
#include <QDomElement>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZanSystem {
namespace Plot {

namespace {

InkjetProgGen s_generator;
const PlotProgGenRegistrar s_registrar("Inkjet Printer", &s_generator);

// A missing or unreadable attribute reads as 0 or false by its form; a
// number beyond its field's type is clamped to the type's range.
int clampedInt(double value)
{
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    if (t >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (t <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

int intAttr(const QDomElement& e, const QString& name)
{
    const QString text = e.attribute(name);
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (ok)
        return value;
    // Decimal digits alone that do not fit an int: clamped by their sign.
    static const QRegularExpression digits(QStringLiteral("^\\s*([+-]?)[0-9]+\\s*$"));
    const QRegularExpressionMatch match = digits.match(text);
    if (!match.hasMatch())
        return 0;
    return match.captured(1) == QLatin1String("-") ? std::numeric_limits<int>::min()
                                                  : std::numeric_limits<int>::max();
}

double numberAttr(const QDomElement& e, const QString& name)
{
    // Qt gives an infinity, not 0, for a number beyond the double range.
    const double value = e.attribute(name).toDouble();
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
}

bool boolAttr(const QDomElement& e, const QString& name)
{
    return e.attribute(name) == QLatin1String("true");
}

using InkjetPrefText::numbered;

// The parameters both sets carry under the same attribute names.
template <class Set>
void readCommon(Set& s, const QDomElement& e)
{
    s.carruageSpeed = intAttr(e, QStringLiteral("carruageSpeed"));
    s.XSpeed = intAttr(e, QStringLiteral("XSpeed"));
    s.lineQuality = intAttr(e, QStringLiteral("lineQuality"));

    for (int i = 0; i < 4; ++i)
        printStepOf(s, i) = intAttr(e, numbered("printStep", i + 1));

    for (int i = 0; i < 4; ++i)
        xStepOf(s, i) = numberAttr(e, numbered("XStep", i + 1));

    for (int i = 0; i < 12; ++i)
        motionFactorOf(s, i) = intAttr(e, numbered("motionFactor", i + 1));

    // Stored counted from 1, written counted from 0.
    const int lineWidth = intAttr(e, QStringLiteral("lineWidth"));
    s.lineWidth = lineWidth < std::numeric_limits<int>::max() ? lineWidth + 1 : lineWidth;

    for (int i = 0; i < 16; ++i)
        cartridgeOf(s, i) = intAttr(e, numbered("Cartridge", i + 1));

    for (int i = 0; i < 4; ++i)
        enabledOf(s, i) = boolAttr(e, numbered("Enabled", i + 1));
    s.saveInk = boolAttr(e, QStringLiteral("saveInk"));
    s.cleanNozzle = boolAttr(e, QStringLiteral("cleanNozzle"));

    // The controller owns this value; a stored one is never taken over.
    s.scanningBu = 0;
}

void readCalibration(CPrintParaZAN& s, const QDomElement& e)
{
    s.XIntendValue = numberAttr(e, QStringLiteral("XIntendValue"));
    s.XActualValue = numberAttr(e, QStringLiteral("XActualValue"));
    s.YIntendValue = numberAttr(e, QStringLiteral("YIntendValue"));
    s.YActualValue = numberAttr(e, QStringLiteral("YActualValue"));
}

void readPrintSet(CPrintParaZAN& s, const QDomElement& e)
{
    readCommon(s, e);
    s.paperWidth = numberAttr(e, QStringLiteral("paperWidth"));
    s.platenWidth = numberAttr(e, QStringLiteral("platenWidth"));
    s.rightMargin = intAttr(e, QStringLiteral("rightMargin"));
    readCalibration(s, e);
}

void readPrintCutSet(InkjetProgGenPref::PrintCutSet& s, const QDomElement& e)
{
    readCommon(s, e);
    s.CutStart = numberAttr(e, QStringLiteral("CutStart"));
    s.CutEnd = numberAttr(e, QStringLiteral("CutEnd"));
    s.WorkStartX = numberAttr(e, QStringLiteral("WorkStartX"));
    s.WorkEndX = numberAttr(e, QStringLiteral("WorkEndX"));
    s.WorkStartY = numberAttr(e, QStringLiteral("WorkStartY"));
    s.SegmentLength = clampedInt(e.attribute(QStringLiteral("SegmentLength")).toDouble());
    s.DotOut = boolAttr(e, QStringLiteral("DotOut"));
    s.IfCutPaper = boolAttr(e, QStringLiteral("IfCutPaper"));
    s.AngleComp = boolAttr(e, QStringLiteral("AngleComp"));
    s.CutLineLength = numberAttr(e, QStringLiteral("CutLineLength"));
    s.DotLineLength = numberAttr(e, QStringLiteral("DotLineLength"));
    s.CutPaperLen = numberAttr(e, QStringLiteral("CutPaperLen"));
    s.CutPaperDotLen = numberAttr(e, QStringLiteral("CutPaperDotLen"));
    s.InLength = numberAttr(e, QStringLiteral("InLength"));
    s.OutLength = numberAttr(e, QStringLiteral("OutLength"));
    s.NozzelOffsetX = numberAttr(e, QStringLiteral("NozzelOffsetX"));
    s.NozzelOffsetY = numberAttr(e, QStringLiteral("NozzelOffsetY"));
    s.BackBlashX = numberAttr(e, QStringLiteral("BackBlashX"));
    s.BackBlashY = numberAttr(e, QStringLiteral("BackBlashY"));
    s.FileDis = numberAttr(e, QStringLiteral("FileDis"));
}

} // namespace

InkjetProgGenPref InkjetProgGen::getMachineParamter(const QString& xml)
{
    InkjetProgGenPref pref;
    if (xml.isEmpty())
        return pref;
    QDomDocument doc;
    if (!doc.setContent(xml, false))
        return pref;
    const QDomElement e = doc.firstChildElement(QStringLiteral("preference"));
    if (e.isNull())
        return pref;
    if (e.hasAttribute(QStringLiteral("is_print_cut"))) {
        readPrintCutSet(pref.printCutSet, e);
        // The print-and-cut page keeps its print parameters and calibration
        // in the print set, which the controller and preprocessing read; the
        // paper, platen and margin, which it does not write, keep their defaults.
        readCommon(pref.printSet, e);
        readCalibration(pref.printSet, e);
    } else
        readPrintSet(pref.printSet, e);
    return pref;
}

AbstractPlotterPrefWidget* InkjetProgGen::createPrefWidget(const PlotterModel& model, const PlotterConfig& config)
{
    // An unreadable driverConfig is logged and offers no page.
    if (!offersPrefWidget(model, false))
        return nullptr;
    if (model.name.contains(QLatin1String("cut"), Qt::CaseInsensitive))
        return new InkjetCutConfigPrefWidgetImpel(model, config, nullptr);
    return new InkjetConfigPrefWidgetImpel(model, config, nullptr);
}

InkjetProgGenPref InkjetProgGen::parseProgGenPref(const QString& xml, QString& error)
{
    QDomDocument doc;
    preferenceElement(xml, QStringLiteral("preference"), doc, error);
    return getMachineParamter(xml);
}

} // namespace Plot
} // namespace ZanSystem
