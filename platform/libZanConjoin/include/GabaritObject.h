#pragma once

#include <QList>

namespace ZanSystem {

class CDbGroupObject;
class CDbPointZAN;
class ControlSkeleton;
class DartContour;
class GeoPoint2D;

// A closed polyline contour of a piece: its points in order (owned), and
// the control skeleton attached to it (not owned: it belongs to the grading
// side). Its measuring and moving operations that depend on the kind of
// contour are virtual; this base gives the plain answers (0, false, no
// move), a PlaneGabarit measures and moves in the plane.
class GabaritObject
{
public:
    explicit GabaritObject(CDbGroupObject* piece) : m_piece(piece) {}
    virtual ~GabaritObject();
    GabaritObject(const GabaritObject&) = delete;
    GabaritObject& operator=(const GabaritObject&) = delete;

    // A free contour, for the caller to release with removeAGabarit.
    static GabaritObject* create();
    static void removeAGabarit(CDbGroupObject* piece, GabaritObject** gabarit);

    CDbGroupObject* piece() const { return m_piece; }
    ControlSkeleton* controlSkeleton() const { return m_skeleton; }
    void setControlSkeleton(ControlSkeleton* skeleton) { m_skeleton = skeleton; }

    const QList<CDbPointZAN*>& points() const { return m_points; }
    CDbPointZAN* addContourPoint(const GeoPoint2D& place);
    // Takes `point` in, after `after` (at the end for null).
    void gabaritAddContourVector(CDbPointZAN* point, CDbPointZAN* after);
    CDbPointZAN* gabaritFirstContourVector() const { return m_points.isEmpty() ? nullptr : m_points.first(); }
    // Null after the last point.
    CDbPointZAN* gabaritNextContourVector(const CDbPointZAN* point) const;
    CDbPointZAN* neighbor(const CDbPointZAN* point, bool forward) const;
    int gabaritGetContourIndex(const CDbPointZAN* point) const;
    CDbPointZAN* gabaritGetContourVector(int index) const { return m_points.value(index); }
    bool isVectorContour(const CDbPointZAN* point) const;
    // The point of `snapshot` (a copy of this contour, point for point) that stands for `point`.
    CDbPointZAN* vectorEquivalentOf(const GabaritObject* snapshot, const CDbPointZAN* point) const;
    static bool groupIsVectorInWhichGabarit(const CDbGroupObject* piece, const CDbPointZAN* point,
                                            GabaritObject** gabarit);

    // Points from `a` to `b` walking in `forward`, both ends included; empty
    // when either is not on the contour.
    QList<CDbPointZAN*> stretch(const CDbPointZAN* a, const CDbPointZAN* b, bool forward) const;
    // Length walked from `from` in `forward` until `to` or `alt` is met;
    // either may be a free point, met on the edge it lies on.
    double getContourLength(const GeoPoint2D* from, const GeoPoint2D* to, const GeoPoint2D* alt,
                            bool forward) const;
    // Length from `a` to `b` in the contour's own order (this contour has no dead zones).
    double contourLengthWithoutDeadZones(const CDbPointZAN* a, const CDbPointZAN* b) const;
    // Strictly between `a` and `b` walking in `forward`.
    bool gabaritVectorBetween2Vectors(const CDbPointZAN* point, const CDbPointZAN* a, const CDbPointZAN* b,
                                      bool forward) const;
    bool isVectorsBetweenTwoPointOfContours(const CDbPointZAN* point, const CDbPointZAN* a, const CDbPointZAN* b,
                                            bool forward) const
    {
        return gabaritVectorBetween2Vectors(point, a, b, forward);
    }
    // Polyline contours carry no curves.
    bool isControlCurveBetween(const CDbPointZAN*, const CDbPointZAN*, const CDbPointZAN*, bool, void**) const
    {
        return false;
    }
    bool isInPolygon(const GeoPoint2D& point, bool* onEdge) const;

    virtual double getDistanceLessDeadZones(CDbGroupObject* piece, const GeoPoint2D* a, const GeoPoint2D* b,
                                            bool flag) const;
    virtual void controlDirectionSmallestDistanceContour(const CDbPointZAN* a, const CDbPointZAN* b,
                                                         bool* forward, double* distance) const;
    // Moves `moved` by (dx, dy); with `spread` the points strictly between
    // `a` and `b` (contour order) follow by their share of the way to the
    // nearer fixed end, without it the whole stretch moves as one.
    virtual void moveVectorContourBetween(CDbPointZAN* a, CDbPointZAN* b, CDbPointZAN* moved, double dx, double dy,
                                          bool spread);
    // Moves the end of `first`..`second` that is not `fixed` along its edge so
    // that the stretch grows by `delta`; false when it cannot.
    virtual bool changesTheLengthOfContourControl(CDbPointZAN* first, CDbPointZAN* second, CDbPointZAN* fixed,
                                                  CDbPointZAN* c1, CDbPointZAN* c2, double delta);
    virtual void recalculateBetweenCurves(CDbPointZAN*, CDbPointZAN*) {}
    // Pending displacements that bring the stretch `a`..`b` (walking in
    // `forward`) to `length`, `b` sliding along its last edge; `fresh`
    // clears the contour's pending displacements first.
    void advancedControlToSlipVectors(CDbPointZAN* a, CDbPointZAN* b, double length, bool forward, bool fresh);

    // Darts (owned).
    DartContour* addDart(CDbPointZAN* leg1, CDbPointZAN* leg2, CDbPointZAN* middle, CDbPointZAN* pivot);
    const QList<DartContour*>& darts() const { return m_darts; }
    // The dart that `point` is a contour point of, and its number there.
    bool pICGabIsWhichDart(const CDbPointZAN* point, DartContour** dart, int* index) const;

    // Polyline contours keep their evolutions as they are.
    void PLI_ctlGabStandardizeEvolutions() {}
    void pICCtlGabStandardizeEvolutions() {}

private:
    CDbGroupObject* m_piece;
    ControlSkeleton* m_skeleton = nullptr;
    QList<CDbPointZAN*> m_points;
    QList<DartContour*> m_darts;
};

// A contour measured and moved in the plane.
class PlaneGabarit : public GabaritObject
{
public:
    using GabaritObject::GabaritObject;

    double getDistanceLessDeadZones(CDbGroupObject* piece, const GeoPoint2D* a, const GeoPoint2D* b,
                                    bool flag) const override;
    void controlDirectionSmallestDistanceContour(const CDbPointZAN* a, const CDbPointZAN* b, bool* forward,
                                                 double* distance) const override;
    void moveVectorContourBetween(CDbPointZAN* a, CDbPointZAN* b, CDbPointZAN* moved, double dx, double dy,
                                  bool spread) override;
    bool changesTheLengthOfContourControl(CDbPointZAN* first, CDbPointZAN* second, CDbPointZAN* fixed,
                                          CDbPointZAN* c1, CDbPointZAN* c2, double delta) override;
};

} // namespace ZanSystem
