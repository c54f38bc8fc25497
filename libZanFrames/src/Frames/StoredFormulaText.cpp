#include "StoredFormulaText.h"

#include "FramesTypes.h"

#include <charconv>
#include <cmath>

namespace ZanSystem {

namespace {
// A count, so that the scopes may nest.
thread_local int t_storing = 0;

// The double nearest to `value` rounded to `digits` significant digits.
double rounded(double value, int digits)
{
    if (!std::isfinite(value))
        return value;
    char text[32];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits - 1);
    double result = value;
    // Out of range (next to the largest double) leaves the value as it was.
    std::from_chars(text, written.ptr, result);
    return result;
}
} // namespace

StoredFormulaText::StoredFormulaText()
{
    ++t_storing;
}

StoredFormulaText::~StoredFormulaText()
{
    --t_storing;
}

ZanLocale StoredFormulaText::numberLocale()
{
    return t_storing > 0 ? ZanLocale(QLocale::c()) : ZanLocale();
}

const LengthUnit& StoredFormulaText::lengthUnit()
{
    return t_storing > 0 ? LengthUnit::centimeter : ZanLocale::userUnit();
}

QString StoredFormulaText::constantText(double value, bool length)
{
    const LengthUnit& unit = lengthUnit();
    if (!length || unit == LengthUnit::centimeter)
        return numberLocale().formatNumber(value);
    return numberLocale().formatNumber(rounded(unit.fromCentimeter(value), FramesConstants::kShownConstantDigits));
}

bool StoredFormulaText::fitsEveryUnit(double value, bool length)
{
    if (!std::isfinite(value))
        return false;
    if (!length)
        return true;
    for (const LengthUnit* unit : {&LengthUnit::millimeter, &LengthUnit::inch}) {
        if (!std::isfinite(unit->fromCentimeter(value)))
            return false;
    }
    return true;
}

} // namespace ZanSystem
