#pragma once

#include "FramesTypes.h"

#include <QHash>

namespace ZanSystem {

class BaseFrame;

// One quantity (measure or level) of one element that a formula reads.
struct Evaluation
{
    BaseFrame* element = nullptr;
    eEvaluationType type = EvaluationMeasure;

    Evaluation() = default;
    Evaluation(BaseFrame* e, eEvaluationType t) : element(e), type(t) {}
    bool operator==(const Evaluation& o) const { return element == o.element && type == o.type; }
    bool operator!=(const Evaluation& o) const { return !(*this == o); }
};

inline uint qHash(const Evaluation& e, uint seed = 0)
{
    return ::qHash(quintptr(e.element), seed) ^ uint(e.type);
}

} // namespace ZanSystem
