/*
 * Grows, trims, shifts and compares a list of values, one per size, around the index of the
 * medium. New sizes carry on the step between the two outermost values at their end. Work at the
 * small end moves the index too, since it counts from the front.
 */
#include "ValuesAccordingSizes.h"

#include "FramesTypes.h"

#include <cmath>

namespace ZanSystem {

void ValuesAccordingSizes::addSmallSizes(short n)
{
    double start = medium();
    double step = 0.0;
    // With no size below the medium the step stays 0.0 and the medium is repeated. Otherwise 10,
    // 12, 14 with index 1 and n = 2 gives 6, 8, 10, 12, 14 and index 3.
    if (indexMedium > 0 && values.size() >= 2) {
        start = values.at(0);
        step = values.at(0) - values.at(1);
    }
    for (short i = 0; i < n; ++i) {
        start += step;
        values.prepend(start);
    }
    indexMedium = short(indexMedium + n);
}

void ValuesAccordingSizes::addLargeSizes(short n)
{
    const int last = values.size() - 1;
    double start = medium();
    double step = 0.0;
    if (last - indexMedium > 0 && last >= 1) {
        start = values.at(last);
        step = values.at(last) - values.at(last - 1);
    }
    for (short i = 0; i < n; ++i) {
        start += step;
        values.append(start);
    }
}

void ValuesAccordingSizes::removeSmallSizes(short n)
{
    const int count = qMin(int(n), values.size());
    values.erase(values.begin(), values.begin() + count);
    indexMedium = short(indexMedium - n);
}

void ValuesAccordingSizes::removeLargeSizes(short n)
{
    const int count = qMin(int(n), values.size());
    values.erase(values.end() - count, values.end());
}

void ValuesAccordingSizes::applyMedium(ValuesAccordingSizes* other)
{
    // A medium outside either list gives no value to take over.
    if (!other || !other->hasMedium() || !hasMedium())
        return;
    // One shift for the whole list keeps the steps between sizes: 10, 12, 14 with medium 12
    // against 15 becomes 13, 15, 17.
    const double d = other->medium() - medium();
    for (double& v : values)
        v += d;
}

bool ValuesAccordingSizes::equalValues(ValuesAccordingSizes* other)
{
    if (!other || values.size() != other->values.size())
        return false;
    for (int i = 0; i < values.size(); ++i) {
        if (std::fabs((values.at(i) - other->values.at(i)) / FramesConstants::kEqualValuesFactor)
            > FramesConstants::kTolerance)
            return false;
    }
    return true;
}

} // namespace ZanSystem
