#include "PlotPreprocessBudget.h"

#include "PlotLimits.h"

#include <QCoreApplication>

namespace ZanSystem {
namespace Plot {

namespace {

const char* const kContext = "ZanSystem::Plot::PlotGraphPreprocessor";

} // namespace

PlotPreprocessBudget::PlotPreprocessBudget() : m_limit(Limits::kMaxPreprocessItems) {}

bool PlotPreprocessBudget::take(qint64 items, const char* refusal)
{
    if (isRefused())
        return false;
    if (items > room()) {
        m_error = QCoreApplication::translate(kContext, refusal).arg(m_limit);
        return false;
    }
    m_used += items;
    return true;
}

void PlotPreprocessBudget::reset()
{
    m_used = 0;
    m_error.clear();
}

} // namespace Plot
} // namespace ZanSystem
