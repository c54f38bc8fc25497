#pragma once

#include "Json/xjsonobject.h"

namespace ZanSystem {

class ValuesAccordingSizes;

// The "measure" object of an element: per-size measures, and levels for
// the kinds that have them, under one medium index.
namespace MeasureJson {

// "index_medium" from the measures; "levels" only when `levels` is given.
XJsonObject write(const ValuesAccordingSizes& measures, const ValuesAccordingSizes* levels);
// Fills the lists whose arrays are present; without an object nothing is read.
void read(const XJsonObject& element, ValuesAccordingSizes& measures, ValuesAccordingSizes* levels);

} // namespace MeasureJson

} // namespace ZanSystem
