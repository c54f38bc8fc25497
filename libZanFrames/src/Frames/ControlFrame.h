#pragma once

#include "ControlBase.h"

#include "QListEx.h"

#include "GeoPoint2D.h"
#include "GeoRectangle.h"

class XJsonObject;

namespace ZanSystem {

class CDbGroupObject;
class ControlCenter;
class FrameFrame;
class FrameLink;
class FrameSet;
class GabaritObject;
class GestFrames;
using Rect_Reel = GeoRectangle;

// Ties one frame of a centre to the piece: where the frame crosses the
// piece on the two sides of the centre line. Measures the frame's width and
// level in any size and moves the contour to give it new ones.
class ControlFrame : public ControlBase
{
public:
    explicit ControlFrame(ControlSkeleton* skeleton);
    ControlFrame(CDbPointZAN* p1, CDbPointZAN* p2, ControlSkeleton* skeleton, FrameFrame* frame);
    ControlFrame(CDbPointZAN* p1, CDbPointZAN* p2, ControlSkeleton* skeleton, FrameFrame* frame, bool direction);
    ControlFrame(ControlFrame* source, ControlSkeleton* skeleton);
    ~ControlFrame() override;

    FrameFrame* frameFrame() const { return m_frame; }
    void setFrameFrame(FrameFrame* frame) { m_frame = frame; }
    bool isAgreesLink() const { return m_agreesLink; }
    void setAgreesLink(bool agrees) { m_agreesLink = agrees; }

    // Geometry and hit testing.
    void calculateIntersectionOfCenter(GeoPoint2D* out) const;
    GeoPoint2D calculateExtremity() const;
    GeoRectangle getRectBounding() const;
    bool isOnFrame(const GeoPoint2D* point, double lineTolerance, double pointTolerance) const;
    bool containsVector(const CDbPointZAN* point) const override;

    // Queries.
    virtual bool isMeasureZero() const;
    bool isLevelZero() const;
    virtual bool isInternalFrame() const;
    FrameLink* getFrameLink() const;
    bool isInFrameLink() const;
    ControlFrame* getFrameLevelZero() const;

    // Selection, frame sets, orientation.
    void selectInRectangle(const Rect_Reel* rect);
    void setSelectionLink(bool select);
    void adjustsANewFrameSet(FrameSet* set);
    void recoverRatingAttaches();

    // Measuring; a negative size reads the piece as it stands.
    virtual double getMeasures(short size) const;
    virtual double getLevel(short size) const;
    virtual QListEx<double> getMeasures(const GradationData* gradation) const;
    virtual QListEx<double> getLevels(const GradationData* gradation) const;

    // Moving the piece as it stands.
    void adjustMeasureAxis(double delta, short which);
    bool adjustMeasureContour(double delta, short which);
    void setMeasureOnGabarit(double measure, short* status);
    void setLevelOnGabarit(double level, short* status);

    // Grading every size.
    eMsgConvergence changeMeasureLevel(eMeasureLevel kind, ValuesAccordingSizes* measures,
                                       ValuesAccordingSizes* levels, const GradationData* gradation,
                                       eModifyLevelActionType action) override;
    eMsgConvergence adjustMeasureLevel(eMeasureLevel kind, double measure, double level,
                                       const GradationData* gradation, bool alreadyIrregular, short size);
    bool setMeasureLevel(eMeasureLevel kind, double measure, double level);

    // Their JSON form, in src/Json.
    XJsonObject toJson() const;
    void fromJson(const XJsonObject& json, GestFrames* manager);

private:
    ControlCenter* centerControl() const;
    CDbGroupObject* piece() const;
    GabaritObject* contour() const;
    // The centre's characteristic, one outside 1..3 read as 2.
    int characteristic() const;
    const GradationData* documentGradation() const;
    // The far end of the stretch that follows a move of point `which`,
    // walking in `forward`: the neighbour's point of that number, else the stop point.
    CDbPointZAN* stretchEnd(CDbPointZAN* from, bool forward, short which) const;
    // Shares a change of measure between the two points.
    void shareChange(double change, const GeoPoint2D& crossing, double& a, double& b) const;

    FrameFrame* m_frame = nullptr;
    bool m_agreesLink = true;
};

} // namespace ZanSystem
