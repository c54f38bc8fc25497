#pragma once

#include "FramesTypes.h"

namespace ZanSystem {

class CDbPointZAN;
class ControlSkeleton;
class GradationData;
class ValuesAccordingSizes;

// Ties a grading element to a piece; belongs to the skeleton it is made
// in, which it joins on construction and leaves on destruction.
class ControlBase
{
public:
    enum eMeasureLevel { MeasureChange = 1, LevelChange = 2, MeasureAndLevelChange = 3 };
    static const double Epsilon_Changement; // cm

    explicit ControlBase(ControlSkeleton* skeleton);
    virtual ~ControlBase();
    ControlBase(const ControlBase&) = delete;
    ControlBase& operator=(const ControlBase&) = delete;

    virtual void calculateContourDirection1To2() {}
    virtual bool containsVector(const CDbPointZAN* point) const;
    virtual eMsgConvergence changeMeasureLevel(eMeasureLevel which, ValuesAccordingSizes* measures,
                                               ValuesAccordingSizes* levels, const GradationData* gradation,
                                               eModifyLevelActionType type);

    ControlSkeleton* skeleton() const { return m_skeleton; }
    CDbPointZAN* contourPoint1() const { return m_point1; }
    CDbPointZAN* contourPoint2() const { return m_point2; }
    void setContourPoints(CDbPointZAN* first, CDbPointZAN* second) { m_point1 = first; m_point2 = second; }

private:
    bool m_selected = false;
    CDbPointZAN* m_point1 = nullptr;
    CDbPointZAN* m_point2 = nullptr;
    bool m_direction = true;
    ControlSkeleton* m_skeleton;
};

} // namespace ZanSystem
