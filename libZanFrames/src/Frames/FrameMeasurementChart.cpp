/*
 * Implements an element that has one value per size and no level, taken from a formula if there is
 * one and from the stored list otherwise. Edits write straight into that list, as no control has
 * to be solved.
 */
#include "FrameMeasurementChart.h"

#include "FrameSet.h"
#include "TreeEquations.h"

#include <QCoreApplication>

namespace ZanSystem {

FrameMeasurementChart::FrameMeasurementChart(const QString& name) : BaseFrame(name) {}

// Leaves the set before the formula is deleted, so the set does not keep a dead entry.
FrameMeasurementChart::~FrameMeasurementChart()
{
    if (FrameSet* set = frameSet())
        set->removeMeasurementChart(this);
    delete m_formula;
}

bool FrameMeasurementChart::evaluatesMeasurementChart(short size, double& out)
{
    // Size -1 stands for the medium. The formula gets it unchanged, while the stored list needs it
    // turned into indexMedium.
    if (m_formula)
        out = m_formula->evaluate(size);
    else
        out = m_values.at(size == -1 ? m_values.indexMedium : size);
    return true;
}

bool FrameMeasurementChart::reevaluate(eFrameReevaluate mode)
{
    return reevaluateOwnValues(m_values, mode,
                               [this](short size, double& out) { return evaluatesMeasurementChart(size, out); });
}

bool FrameMeasurementChart::applyValues(const double* measure, const double* level, bool* refused)
{
    // A level is refused even if a measure comes with it, and the measure is then not stored.
    if (level)
        return refuseLevels(refused);
    if (!measure)
        return false;
    if (m_values.hasMedium())
        m_values.values[m_values.indexMedium] = *measure;
    return true;
}

bool FrameMeasurementChart::applyValues(const QListEx<double>* measures, const QListEx<double>* levels,
                                        bool* refused)
{
    if (levels)
        return refuseLevels(refused);
    // No list means nothing to do and counts as success, unlike the single-value variant, which
    // fails without a measure.
    if (!measures)
        return true;
    // Replaces the values but keeps indexMedium, so the new list must have the same size order.
    m_values.values = *measures;
    if (FrameSet* set = frameSet())
        set->notifyGroupChanged(groupCorrespondent());
    return true;
}

} // namespace ZanSystem
