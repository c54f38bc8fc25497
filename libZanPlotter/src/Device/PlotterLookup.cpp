#include "PlotterLookup.h"

#include <atomic>

namespace ZanSystem {
namespace Plot {

namespace {
// Read by the plot-job service's client threads while they parse jobs.
std::atomic<PlotterLookup*> s_lookup{nullptr};
}

PlotterLookup::~PlotterLookup()
{
    PlotterLookup* self = this;
    s_lookup.compare_exchange_strong(self, nullptr);
}

PlotterLookup* PlotterLookup::instance()
{
    return s_lookup.load();
}

void PlotterLookup::setInstance(PlotterLookup* lookup)
{
    s_lookup.store(lookup);
}

} // namespace Plot
} // namespace ZanSystem
