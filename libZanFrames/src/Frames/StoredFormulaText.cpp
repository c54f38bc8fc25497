#include "StoredFormulaText.h"

namespace ZanSystem {

namespace {
// A count, so that the scopes may nest.
thread_local int t_storing = 0;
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

} // namespace ZanSystem
