/*
 * Adds up what the stages take and turns the first request that does not fit into a translated
 * message. That message is also the refused state: while it is set, every take fails, however
 * small, until reset.
 */
#include "PlotPreprocessBudget.h"

#include "PlotLimits.h"

#include <QCoreApplication>

namespace ZanSystem {
namespace Plot {

namespace {

// Must equal the context in the QT_TRANSLATE_NOOP entries below, or the lookup finds no
// translation and the English text is shown.
const char* const kContext = "ZanSystem::Plot::PlotGraphPreprocessor";

// By stage, what is too large; %1 the bound.
const char* const kRefusals[] = {
    QT_TRANSLATE_NOOP("ZanSystem::Plot::PlotGraphPreprocessor",
                      "The job's texts are too large to break into lines: preparing the job would make more than "
                      "%1 points, texts and objects."),
    QT_TRANSLATE_NOOP("ZanSystem::Plot::PlotGraphPreprocessor",
                      "The job's texts along paths are too long to lay out: preparing the job would make more "
                      "than %1 points, texts and objects."),
    QT_TRANSLATE_NOOP("ZanSystem::Plot::PlotGraphPreprocessor",
                      "The job's texts are too large to turn into paths: preparing the job would make more than "
                      "%1 points, texts and objects."),
    QT_TRANSLATE_NOOP("ZanSystem::Plot::PlotGraphPreprocessor",
                      "The job's images are too large to turn into outlines: preparing the job would make more "
                      "than %1 points, texts and objects."),
    QT_TRANSLATE_NOOP("ZanSystem::Plot::PlotGraphPreprocessor",
                      "The job is too large to partition: preparing the job would make more than %1 points, texts "
                      "and objects, part marks included."),
    QT_TRANSLATE_NOOP("ZanSystem::Plot::PlotGraphPreprocessor",
                      "The job has too many objects to merge its small canvases: preparing the job would make more "
                      "than %1 points, texts and objects."),
};
// Checks the number of texts, not their order: they are indexed by Stage, so both lists must be
// changed together and Merge must stay last.
static_assert(sizeof(kRefusals) / sizeof(kRefusals[0]) == PlotPreprocessBudget::Merge + 1,
              "a refusal for every stage");

} // namespace

PlotPreprocessBudget::PlotPreprocessBudget() : m_limit(Limits::kMaxPreprocessItems) {}

bool PlotPreprocessBudget::take(qint64 items, Stage stage)
{
    if (isRefused())
        return false;
    // Exactly the remaining room is still accepted: with 10 items free, 10 pass and 11 are
    // refused, leaving m_used as it was.
    if (items > room()) {
        m_error = QCoreApplication::translate(kContext, kRefusals[stage]).arg(m_limit);
        return false;
    }
    m_used += items;
    return true;
}

void PlotPreprocessBudget::reset()
{
    // Both go together, as a leftover message would keep refusing even with the total at zero.
    m_used = 0;
    m_error.clear();
}

} // namespace Plot
} // namespace ZanSystem
