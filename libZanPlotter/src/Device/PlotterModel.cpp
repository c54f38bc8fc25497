#include "PlotterModel.h"

#include <cmath>

namespace ZanSystem {
namespace Plot {

namespace {
constexpr double kPaperMatchTolerance = 0.1; // cm
}

int PlotterModel::searchPaper(const PlotPaperInfo& paper) const
{
    for (int i = 0; i < papers.size(); ++i) {
        const PlotPaperInfo& p = papers.at(i);
        // Written as "<=" so that a difference that is not a number fails.
        if (std::fabs(p.sizeX - paper.sizeX) <= kPaperMatchTolerance
            && std::fabs(p.sizeY - paper.sizeY) <= kPaperMatchTolerance)
            return i;
    }
    return -1;
}

} // namespace Plot
} // namespace ZanSystem
