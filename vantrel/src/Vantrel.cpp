/*
 * Orders two job rows by device name, and by priority only where the names are equal.
 */
#include "Vantrel.h"

#include "PlotJobTableRow.h"

namespace ZanSystem {
namespace Vantrel {

bool rowLessThen(PlotJobTableRow* a, PlotJobTableRow* b)
{
    const QString nameA = a->deviceName();
    const QString nameB = b->deviceName();
    if (nameA == nameB)
        return a->priority() < b->priority();
    return nameA < nameB;
}

} // namespace Vantrel
} // namespace ZanSystem
