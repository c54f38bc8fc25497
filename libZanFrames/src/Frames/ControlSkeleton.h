#pragma once

#include "GeoPoint2D.h"
#include "GeoRectangle.h"

#include <QList>

class XJsonObject;

namespace ZanSystem {

class CDbGroupObject;
class CDbPointZAN;
class ControlCenter;
class ControlFrame;
class ControlSegment;
class FrameCenter;
class FrameFrame;
class FrameSegment;
class FrameSet;
class GabaritObject;
class GestFrames;
using Rect_Reel = GeoRectangle;

// The controls of one contour of one piece: its centre control, frame
// controls and segment controls, all owned. Frame and segment controls
// join it when they are made and leave it when they are destroyed.
class ControlSkeleton
{
public:
    enum eSelectionKind { SelectedCenter = 13, SelectedFrame = 14, SelectedSegment = 15 };

    ControlSkeleton(CDbGroupObject* piece, GabaritObject* gabarit);
    // A copy of `source`'s controls onto another piece and contour.
    ControlSkeleton(CDbGroupObject* piece, GabaritObject* gabarit, ControlSkeleton* source);
    ~ControlSkeleton();
    ControlSkeleton(const ControlSkeleton&) = delete;
    ControlSkeleton& operator=(const ControlSkeleton&) = delete;

    CDbGroupObject* piece() const { return m_piece; }
    GabaritObject* gabarit() const { return m_gabarit; }
    ControlCenter* controlCenter() const { return m_center; }
    void setControlCenter(ControlCenter* center) { m_center = center; }
    const QList<ControlFrame*>& frames() const { return m_frames; }
    const QList<ControlSegment*>& segments() const { return m_segments; }

    void addFrame(ControlFrame* frame);
    void addControlSegment(ControlSegment* segment);
    void removeFrame(ControlFrame* frame);
    bool Remove(ControlSegment* segment);

    bool isEmptySkeleton() const;
    ControlFrame* getFrameLevelZero() const;
    FrameSet* getFrameSet() const;
    ControlCenter* centerPointingToTheFrameCenter(const FrameCenter* center) const;
    ControlFrame* framePointingToTheFrameFrame(const FrameFrame* frame) const;
    ControlSegment* segmentPointingToTheFrameSegment(const FrameSegment* segment) const;
    ControlFrame* controlFrameisVectorContour(CDbPointZAN* point) const;
    ControlSegment* controlSegmentisVectorContour(CDbPointZAN* point) const;
    // Walks the contour from `point` towards the first centre point met; the
    // first other frame control met on the way, where it was met and where
    // the walk stopped.
    ControlFrame* getControlFrameNeighbor(CDbPointZAN* point, bool forward, CDbPointZAN** framePoint,
                                          CDbPointZAN** stopPoint) const;
    bool isValidForNewFrame(CDbPointZAN* first, CDbPointZAN* second) const;
    bool isValidForNewSegment(CDbPointZAN* first, CDbPointZAN* second) const;
    GeoRectangle getRectBounding() const;
    static bool areSkeletonsLinkes(ControlSkeleton* first, ControlSkeleton* second);

    bool selectAllFrames() const;
    void selectAllControlFrames();
    void adjustSelection(bool select);
    void selectInRectangle(const Rect_Reel* rect);
    void infoSelectionObject(short* kind, ControlCenter** center, ControlFrame** frame,
                             ControlSegment** segment) const;
    void clickWhereAndWhat(const GeoPoint2D* point, double tolerance, double frameTolerance, short* kind,
                           ControlCenter** center, ControlFrame** frame, ControlSegment** segment) const;

    bool backSpaceCenter();
    bool backSpaceFrames();
    bool backSpaceLinks();
    bool backSpaceSegments();
    void fitAfterRemovalVectorContour(CDbPointZAN* point);
    void adjustNewLevelZero(bool reevaluate);
    void adjustsANewFrameSet(FrameSet* set);
    void adjustsANewFrameSets(GestFrames* manager);

    // Their JSON form, in src/Json.
    XJsonObject toJson() const;
    void fromJson(const XJsonObject& json, GestFrames* manager);

private:
    void deleteCenter();
    // Deletes every control and leaves the contour without skeleton.
    void release();

    ControlCenter* m_center = nullptr;
    QList<ControlFrame*> m_frames;
    QList<ControlSegment*> m_segments;
    CDbGroupObject* m_piece;
    GabaritObject* m_gabarit;
};

} // namespace ZanSystem
