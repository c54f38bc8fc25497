#pragma once

#include "ControlBase.h"

#include "GeoPoint2D.h"
#include "GeoRectangle.h"

#include <memory>
#include <utility>

class XJsonObject;

namespace ZanSystem {

class ControlFrame;
class FrameCenter;
class FrameFrame;
class FrameSet;
class GestFrames;
class RightRegion;
using Rect_Reel = GeoRectangle;

// Realises a centre on a piece: the grading line through its two contour
// points, along which the centre's frames are stacked by level.
class ControlCenter : public ControlBase
{
public:
    enum eLevelType { ClosestAbove = 1, ClosestBelow = 2, ClosestEither = 3 };

    explicit ControlCenter(ControlSkeleton* skeleton);
    ControlCenter(CDbPointZAN* p1, CDbPointZAN* p2, ControlSkeleton* skeleton, FrameCenter* center);
    ControlCenter(CDbPointZAN* p1, CDbPointZAN* p2, ControlSkeleton* skeleton, FrameCenter* center, bool direction);
    ControlCenter(ControlCenter* source, ControlSkeleton* skeleton);
    ~ControlCenter() override;

    void calculateContourDirection1To2() override;
    eMsgConvergence changeMeasureLevel(eMeasureLevel, ValuesAccordingSizes*, ValuesAccordingSizes*,
                                       const GradationData*, eModifyLevelActionType) override
    {
        return ConvergenceNothingDone;
    }

    FrameCenter* frameCenter() const { return m_center; }
    void setFrameCenter(FrameCenter* center) { m_center = center; }
    RightRegion* rightRegion() const { return m_region.get(); }

    // The centre line stretched over the projections of the whole contour.
    std::pair<GeoPoint2D, GeoPoint2D> calculatePositionEnd() const;
    GeoRectangle getRectBounding() const;
    bool isOnCenter(const GeoPoint2D* point, double tolerance) const;
    bool isClickValidToFrame(CDbPointZAN* first, CDbPointZAN* second);
    ControlFrame* getFrameLevelZero() const;
    // The frame nearest above or below `point`'s distance from the level-zero frame.
    virtual FrameFrame* getTheClosestFrame(const GeoPoint2D& point, int levelType, const FrameFrame* excluded) const;
    void adjustsANewFrameSet(FrameSet* set);
    void selectInRectangle(const Rect_Reel* rect);

    // Their JSON form, in src/Json.
    XJsonObject toJson() const;
    void fromJson(const XJsonObject& json, GestFrames* manager);

private:
    void finishConstruction();

    FrameCenter* m_center = nullptr;
    std::unique_ptr<RightRegion> m_region;
};

} // namespace ZanSystem
