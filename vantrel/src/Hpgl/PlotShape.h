#pragma once

#include "Area.h"
#include "HpglConstants.h"
#include "OL_Object.h"

#include <QPointF>
#include <QString>

#include <cmath>
#include <vector>

class QPainter;

namespace ZanSystem {

class HpglStreamExplainer;
class OL_Box;
class OL_List;
class PlotChar;
class PlotShapeList;

// Endpoint tolerance of the process, in plot units.
extern float gfError;

// Dash pattern: lengths in scaled units, the angle in degrees.
struct structDash
{
    float gap;
    float dash;
    float cornerAngle;
    float scaleX;
    float scaleY;
};

// Drawing context: a point (x, y) is drawn at (x * scale, (baseY - y) * scale).
struct structRender
{
    QPainter* painter = nullptr;
    void* reserved1 = nullptr;
    void* reserved2 = nullptr;
    double scale = 1.0;
    long long baseY = 0;
};

struct PlotPoint
{
    float x;
    float y;
};

// Float drawing element of the HPGL interpreter: polylines in plot units
// sharing one point array, with a pen number and an HPGL line type.
class PlotShape : public OL_Object
{
public:
    PlotShape();
    explicit PlotShape(HpglStreamExplainer* e);
    PlotShape(const PlotShape& other);
    PlotShape& operator=(const PlotShape& other);
    ~PlotShape() override;

    virtual PlotShape* NewCopy() const;
    virtual QString GetShapeName() const;

    static float GetError();
    static void SetError(float e);

    // Building
    void Initialize();
    void Destroy();
    bool CheckPlBuf(long long n);
    bool CheckPtBuf(long long n);
    void AddPointAtLastPl(float x, float y);
    void AddPoint(float x, float y, bool startNew);
    void Append(const PlotShape* s);
    // The strokes of a glyph set as polylines; the area is recomputed.
    void Append(const PlotChar& c);
    void FreeUsedSpace();

    // Reading
    long long GetPlNum() const { return m_plCount; }
    long long GetTolPtNum() const { return m_ptCount; }
    const PlotPoint* GetPl(long long i, long& n) const;
    QPointF Point(long long i) const;
    QPointF Start() const;
    QPointF End() const;
    bool GetStartPt(QPointF& p) const;
    bool GetLastPt(QPointF& p) const;
    // The last point, null without points.
    const PlotPoint* LastPoint() const { return m_ptCount > 0 ? m_points + m_ptCount - 1 : nullptr; }
    short GetLineType() const { return m_lineType; }
    void SetLineType(short t) { m_lineType = t; }
    short GetPenIndex() const { return m_penIndex; }
    void SetPenIndex(int pen) { m_penIndex = static_cast<short>(pen); }
    const CArea& GetArea() const { return m_area; }

    // Geometry
    const CArea& CalArea();
    void Move(float dx, float dy);
    void Rotate(long type, const CArea* a);
    void Mirror(const CArea* a);
    void Scale(float sx, float sy);
    void Reverse();
    bool IsClose() const;
    int IsEndPoint(const QPointF& p) const;
    int IsEndPt(const QPointF& p) const;
    bool AddAtLast(PlotShape& s);
    bool AddAtStart(PlotShape& s);
    bool Connect(PlotShape& s);
    void CutByHLine(long y, PlotShapeList* low, PlotShapeList* high) const;
    void CutByVLine(long x, PlotShapeList* low, PlotShapeList* high) const;
    int CalIntersect(float x, std::vector<float>& ys) const;
    int CalInterset_Lowest(float x, float& y) const;
    bool IsInLoop(const PlotShape* s) const;
    bool IsIntersectWithBox(const OL_Box& b) const;

    // Replaces the polylines by their dashes, added to `out`. False (and
    // nothing added) for a pattern that cannot advance or when the dashes
    // would pass the dash point limit.
    bool Dash(OL_List& out, const structDash& d) const;
    // Upper bound of the points that Dash would produce.
    long long EstimateDashPoints(const structDash& d) const;
    // Whether dashes of `d` move forward, so that dashing ends.
    static bool DashAdvances(const structDash& d);
    void Render(structRender& r) const;

    static double calcAngle(QPointF a, QPointF b, QPointF c);
    static double length(QPointF a, QPointF b, const structDash& d);

    // The dashes of one polyline of `n` points, as Dash makes them, told to
    // `sink`: Start(p) begins a dash at p, To(p) draws it on to p, and
    // SharpCorner() comes where a corner sharper than the break angle ends
    // the dashed shape (with at least one dash in it); nothing for n < 2.
    // The pattern must advance (Dash checks it).
    template <typename Sink>
    static void WalkDashes(const PlotPoint* pts, long n, const structDash& d, Sink& sink);

    // Calls f(points, count) for every polyline in order, in one pass.
    template <typename F>
    void ForEachPl(F f) const
    {
        long long start = 0;
        for (long long pl = 0; pl < m_plCount; ++pl) {
            f(m_points + start, m_plSizes[pl]);
            start += m_plSizes[pl];
        }
    }

private:
    static PlotPoint PointAt(const PlotPoint& p, const PlotPoint& q, double s, double len)
    {
        if (len <= 0)
            return p;
        const double f = s / len;
        return PlotPoint{float(p.x + f * (double(q.x) - p.x)), float(p.y + f * (double(q.y) - p.y))};
    }
    // length() of two points, inline: the dashes measure every segment.
    static double Length(const PlotPoint& a, const PlotPoint& b, const structDash& d)
    {
        const double dx = (double(b.x) - double(a.x)) * d.scaleX;
        const double dy = (double(b.y) - double(a.y)) * d.scaleY;
        return std::sqrt(dx * dx + dy * dy);
    }

    // Whether calcAngle(a, b, c) lies above one angle: the arc tangent is
    // taken only where the turn's tangent lies too near the angle's to tell.
    class TurnLimit
    {
    public:
        explicit TurnLimit(double degrees)
            : m_degrees(degrees), m_tan(degrees > 0 && degrees < 90 ? std::tan(degrees * M_PI / 180.0) : -1)
        {
        }
        bool PassedBy(const PlotPoint& a, const PlotPoint& b, const PlotPoint& c) const
        {
            if (m_tan > 0) {
                const double ux = double(b.x) - a.x, uy = double(b.y) - a.y;
                const double vx = double(c.x) - b.x, vy = double(c.y) - b.y;
                const double dot = ux * vx + uy * vy;
                // A dot product of 0, of either sign (-0 where a side going
                // left or down turns down or left) or from a side of no
                // length, is calcAngle's 90 degrees: above every limit with a
                // tangent.
                if (dot == 0)
                    return true;
                const double ratio = std::fabs(ux * vy - uy * vx) / dot;
                // Backwards (a negative ratio) the angle is above 90 degrees;
                // straight back (-0) it counts as 0.
                if (dot < 0)
                    return ratio < 0;
                if (ratio > m_tan * (1 + kTanMargin))
                    return true;
                if (ratio < m_tan * (1 - kTanMargin))
                    return false;
            }
            return calcAngle(QPointF(a.x, a.y), QPointF(b.x, b.y), QPointF(c.x, c.y)) > m_degrees;
        }

    private:
        static constexpr double kTanMargin = 1e-9; // far beyond the arc tangent's rounding
        double m_degrees;
        double m_tan;
    };

    void DashPolyline(const PlotPoint* pts, long n, const structDash& d, OL_List& out) const;
    void Cut(bool vertical, long at, PlotShapeList* low, PlotShapeList* high) const;
    PlotShape* NewPiece() const;

    short m_lineType = 0;
    short m_penIndex = 0;
    long long m_plCount = 0;
    long long m_plCapacity = 0;
    long long* m_plSizes = nullptr;
    long long m_ptCount = 0;
    long long m_ptCapacity = 0;
    PlotPoint* m_points = nullptr;
    CArea m_area;
};

template <typename Sink>
void PlotShape::WalkDashes(const PlotPoint* pts, long n, const structDash& d, Sink& sink)
{
    if (n < 2)
        return;
    const TurnLimit breaking(Hpgl::kDashBreakAngle);
    const TurnLimit cornering(d.cornerAngle);
    long k = 0; // segment pts[k] -> pts[k + 1]
    PlotPoint P = pts[0], Q = pts[1];
    double L = Length(P, Q, d);
    double t = 0;
    PlotPoint D = P;
    const auto nextSegment = [&]() {
        ++k;
        P = Q;
        Q = pts[k + 1];
        L = Length(P, Q, d);
    };
    for (;;) {
        // A dash from D.
        sink.Start(D);
        double end = t + d.dash;
        double endPos;
        if (end <= L) {
            sink.To(PointAt(P, Q, end, L));
            endPos = end;
        } else {
            double rest = end - L;
            bool finished = false;
            for (;;) {
                sink.To(Q);
                if (k + 2 >= n) {
                    finished = true;
                    break;
                }
                const PlotPoint corner = Q;
                const PlotPoint before = P;
                nextSegment();
                if (rest <= 0) {
                    endPos = 0;
                    break;
                }
                if (breaking.PassedBy(before, corner, Q)) {
                    sink.SharpCorner();
                    endPos = 0;
                    break;
                }
                if (cornering.PassedBy(before, corner, Q)) {
                    endPos = 0;
                    break;
                }
                if (rest <= L) {
                    sink.To(PointAt(P, Q, rest, L));
                    endPos = rest;
                    break;
                }
                rest -= L;
            }
            if (finished)
                break;
        }
        // The gap.
        t = endPos + d.gap;
        if (t <= L) {
            D = PointAt(P, Q, t, L);
            continue;
        }
        if (k + 2 >= n)
            break;
        nextSegment();
        D = P;
        t = 0;
    }
}

} // namespace ZanSystem
