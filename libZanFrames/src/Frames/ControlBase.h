#pragma once

#include "FramesTypes.h"

class XJsonObject;

namespace ZanSystem {

class CDbPointZAN;
class ControlSkeleton;
class GradationData;
class ValuesAccordingSizes;

// Ties a grading element to one or two contour points of a piece; belongs
// to one skeleton, which owns it.
class ControlBase
{
public:
    enum eMeasureLevel { MeasureChange = 1, LevelChange = 2, MeasureAndLevelChange = 3 };
    static const double Epsilon_Changement; // cm

    ControlBase(CDbPointZAN* p1, CDbPointZAN* p2, ControlSkeleton* skeleton, bool direction);
    ControlBase(CDbPointZAN* p1, CDbPointZAN* p2, ControlSkeleton* skeleton);
    // A copy onto another skeleton, its points mapped onto that skeleton's piece.
    ControlBase(ControlBase* source, ControlSkeleton* skeleton);
    virtual ~ControlBase();
    ControlBase(const ControlBase&) = delete;
    ControlBase& operator=(const ControlBase&) = delete;

    virtual void calculateContourDirection1To2();
    virtual bool containsVector(const CDbPointZAN* point) const;
    virtual eMsgConvergence changeMeasureLevel(eMeasureLevel which, ValuesAccordingSizes* measures,
                                               ValuesAccordingSizes* levels, const GradationData* gradation,
                                               eModifyLevelActionType type);

    ControlSkeleton* skeleton() const { return m_skeleton; }
    CDbPointZAN* getVectorContour(short which) const { return which == 1 ? m_point1 : m_point2; }
    CDbPointZAN* getVectorContour1() const { return m_point1; }
    CDbPointZAN* getVectorContour2() const { return m_point2; }
    void setVectorContour(short which, CDbPointZAN* point) { (which == 1 ? m_point1 : m_point2) = point; }
    bool direction() const { return m_direction; }
    void setDirection(bool direction) { m_direction = direction; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    unsigned char selectionMark() const { return m_selectionMark; }
    void setSelectionMark(unsigned char mark) { m_selectionMark = mark; }

    bool isVectorContour(const CDbPointZAN* point) const;
    bool isVectorContourOfControl(const CDbPointZAN* point) const;

    // Their JSON form, in src/Json.
    XJsonObject toJson() const;
    void fromJson(const XJsonObject& json);

protected:
    // The base rule, also while a derived control is being built.
    void calculateBaseDirection();

private:
    bool m_selected = false;
    CDbPointZAN* m_point1 = nullptr;
    CDbPointZAN* m_point2 = nullptr;
    bool m_direction = false;
    ControlSkeleton* m_skeleton;
    unsigned char m_selectionMark = 0;
};

} // namespace ZanSystem
