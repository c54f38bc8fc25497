#pragma once

#include "Area.h"
#include "OL_Object.h"

#include <QPointF>
#include <QString>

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
    void Render(structRender& r) const;

    static double calcAngle(QPointF a, QPointF b, QPointF c);
    static double length(QPointF a, QPointF b, const structDash& d);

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

} // namespace ZanSystem
