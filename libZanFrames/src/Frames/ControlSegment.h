#pragma once

#include "ControlBase.h"

#include "QListEx.h"

#include "GeoPoint2D.h"
#include "GeoRectangle.h"

class XJsonObject;

namespace ZanSystem {

class CDbGroupObject;
class FrameSegment;
class FrameSet;
class GabaritObject;
class GestFrames;
using Rect_Reel = GeoRectangle;

// Ties a grading segment to the stretch of contour from point 1 to point 2
// (walked in the control's direction) and moves the piece so that the
// stretch takes the wanted length, in the medium or in every size.
class ControlSegment : public ControlBase
{
public:
    // The slope limit of the default displacement mode: tan 10°.
    static double mTestShifts;

    explicit ControlSegment(ControlSkeleton* skeleton);
    ControlSegment(CDbPointZAN* p1, CDbPointZAN* p2, ControlSkeleton* skeleton, FrameSegment* segment);
    ControlSegment(ControlSegment* source, ControlSkeleton* skeleton);
    ~ControlSegment() override;

    FrameSegment* frameSegment() const { return m_segment; }
    void setFrameSegment(FrameSegment* segment) { m_segment = segment; }

    int defectMovesAlong() const;
    GeoRectangle getRectBounding() const;
    CDbPointZAN* getAttachedNext() const;
    void changeSegmentOrientation();
    bool containsVector(const CDbPointZAN* point) const override;
    bool segmentIsOn(const GeoPoint2D* point, double tolerance) const;
    void selectInRectangle(const Rect_Reel* rect);
    void adjustsANewFrameSet(FrameSet* set);

    virtual double getMeasures(short size) const;
    virtual QListEx<double> getMeasures(const GradationData* gradation) const;

    // -1 for a point that the contour's slide moves itself.
    virtual double getDisplacementFactor(const CDbPointZAN* point) const;
    eMsgConvergence calculateDisplacementContourLine(double length, GeoPoint2D* out);
    eMsgConvergence calculateMaximumDisplacement(double length, GeoPoint2D* out);
    void moveVectorsInTheMediumNoGrade(const GeoPoint2D& displacement, bool keepOtherSizes);
    eMsgConvergence changeMeasureMediumNoGrade(double length, bool keepOtherSizes);
    eMsgConvergence changeMeasuresallsizes(ValuesAccordingSizes& values, const GradationData* gradation);
    eMsgConvergence changeMeasureLevel(eMeasureLevel which, ValuesAccordingSizes* measures,
                                       ValuesAccordingSizes* levels, const GradationData* gradation,
                                       eModifyLevelActionType action) override;

    // Their JSON form, in src/Json.
    XJsonObject toJson() const;
    void fromJson(const XJsonObject& json, GestFrames* manager);

private:
    CDbGroupObject* piece() const;
    GabaritObject* contour() const;
    // Contour length between two points in the contour's own order.
    double ownOrderLength(CDbPointZAN* from, CDbPointZAN* to) const;

    FrameSegment* m_segment = nullptr;
};

} // namespace ZanSystem
