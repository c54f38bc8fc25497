#pragma once

#include "ZanLocale.h"

namespace ZanSystem {

// While one lives on this thread, formula text is in its stored form: the C
// locale's numbers and centimetres, so a document reads back the same in any
// locale and unit. Otherwise it is what the user types and sees: the default
// locale's numbers and the user's unit.
class StoredFormulaText
{
public:
    StoredFormulaText();
    ~StoredFormulaText();
    StoredFormulaText(const StoredFormulaText&) = delete;
    StoredFormulaText& operator=(const StoredFormulaText&) = delete;

    // The locale of formula numbers, and the unit of formula lengths, now.
    static ZanLocale numberLocale();
    static const LengthUnit& lengthUnit();
    // A constant's text, a length given in centimetres: the fewest digits
    // that read back to the same double, unless the length is shown in
    // another unit; then at most 15 significant digits, so that the
    // conversion's rounding does not show.
    static QString constantText(double value, bool length);
    // Whether a constant, a length given in centimetres, is a finite number
    // in every unit its text may be shown in.
    static bool fitsEveryUnit(double value, bool length);
};

} // namespace ZanSystem
