#pragma once

#include "Frames/ControlFrame.h"
#include "Frames/ControlSegment.h"
#include "Frames/ValuesAccordingSizes.h"

#include <QList>

namespace FramesTest {

// What a frame or segment control was asked to carry out.
struct ControlRequest
{
    ZanSystem::ControlBase::eMeasureLevel which;
    // Tells a null list from an empty one, since both leave measures default-constructed.
    bool hasMeasures;
    ZanSystem::ValuesAccordingSizes measures;
    bool hasLevels;
    ZanSystem::ValuesAccordingSizes levels;
    ZanSystem::eModifyLevelActionType type;
};

// Records the changes it is asked for and answers them with `answer`; the
// piece reads back as `pieceMeasures` / `pieceLevels`.
template <class Base, class Element>
class Recording : public Base
{
public:
    // Both contour points are null, so base class code that reads them must not be reached through
    // these controls.
    Recording(Element* element, ZanSystem::ControlSkeleton* skeleton) : Base(nullptr, nullptr, skeleton, element) {}
    using Base::getMeasures;

    ZanSystem::eMsgConvergence changeMeasureLevel(ZanSystem::ControlBase::eMeasureLevel which,
                                                  ZanSystem::ValuesAccordingSizes* measures,
                                                  ZanSystem::ValuesAccordingSizes* levels,
                                                  const ZanSystem::GradationData*,
                                                  ZanSystem::eModifyLevelActionType type) override
    {
        // The lists are copied because the caller's pointers need not stay valid after the call.
        // The gradation argument is not recorded.
        requests.append({which, measures != nullptr, measures ? *measures : ZanSystem::ValuesAccordingSizes(),
                         levels != nullptr, levels ? *levels : ZanSystem::ValuesAccordingSizes(), type});
        return answer;
    }
    // This override would hide the base's other getMeasures overloads without the using
    // declaration above.
    double getMeasures(short size) const override { return at(pieceMeasures, size); }
    bool containsVector(const ZanSystem::CDbPointZAN*) const override { return holdsPoints; }

    ZanSystem::eMsgConvergence answer = ZanSystem::ConvergenceDone;
    QList<ControlRequest> requests;
    QList<double> pieceMeasures;
    QList<double> pieceLevels;
    // Whether the control claims every contour point as its own.
    bool holdsPoints = false;

protected:
    static double at(const QList<double>& list, short size)
    {
        // Must come before the fallback below, which needs at least one element. A size outside
        // the list reads the middle entry: size 7 in a list of three gives index 1.
        if (list.isEmpty())
            return 0.0;
        return size >= 0 && size < list.size() ? list.at(size) : list.at(list.size() / 2);
    }
};

class RecordingFrameControl : public Recording<ZanSystem::ControlFrame, ZanSystem::FrameFrame>
{
public:
    using Recording::Recording;
    double getLevel(short size) const override { return at(pieceLevels, size); }
};

class RecordingSegmentControl : public Recording<ZanSystem::ControlSegment, ZanSystem::FrameSegment>
{
public:
    using Recording::Recording;
    // The same factor for every point, whichever one is asked about.
    double getDisplacementFactor(const ZanSystem::CDbPointZAN*) const override { return displacement; }

    double displacement = 0.0;
};

} // namespace FramesTest
