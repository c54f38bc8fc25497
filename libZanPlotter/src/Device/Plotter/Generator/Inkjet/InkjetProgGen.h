#pragma once

#include "InkjetProgGenPref.h"

#include <QString>

namespace ZanSystem {
namespace Plot {

// The generator of the driver name "Inkjet Printer". For now only the one
// reader of the machine parameters, which other parts of the engine call
// without a generator object.
class InkjetProgGen
{
public:
    // The machine parameters of a configuration's `preference` text; never
    // fails: text that is empty, not XML or without a `preference` root
    // gives the defaults.
    static InkjetProgGenPref getMachineParamter(const QString& xml);
};

} // namespace Plot
} // namespace ZanSystem
