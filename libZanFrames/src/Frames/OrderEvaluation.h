#pragma once

#include "Evaluation.h"
#include "FramesTypes.h"

#include "QListEx.h"

namespace ZanSystem {

class BaseFrame;
class FrameSegment;
class FrameSet;

// Levels of evaluations: each level only needs what earlier levels computed.
class OrderEvaluation
{
public:
    OrderEvaluation() = default;
    ~OrderEvaluation();
    OrderEvaluation(const OrderEvaluation&) = delete;
    OrderEvaluation& operator=(const OrderEvaluation&) = delete;

    bool calculateOrder(FrameSet* set, FrameSegment*& blocking);
    void emptyOrder();
    bool isEmpty() const { return m_levels.isEmpty(); }
    const QList<QListEx<Evaluation>*>& levels() const { return m_levels; }
    bool reevaluateElements(eFrameReevaluate mode);
    bool reevaluateElementsDepending(BaseFrame* element, bool measures, bool levels, eFrameReevaluate mode);

    // What an evaluation needs first: its formula's (or link's) evaluations,
    // then those that move it geometrically.
    static void dependencies(const Evaluation& evaluation, QListEx<Evaluation>& list);

private:
    QList<QListEx<Evaluation>*> m_levels;
};

} // namespace ZanSystem
