#pragma once

namespace ZanSystem {
namespace Vantrel {

class PlotJobTableRow;

// Order of the job table: by device name (case-sensitive, as QString
// compares), then by queue place as the rows last read it.
bool rowLessThen(PlotJobTableRow* a, PlotJobTableRow* b);

} // namespace Vantrel
} // namespace ZanSystem
