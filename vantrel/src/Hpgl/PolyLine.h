#pragma once

#include "Area.h"
#include "OL_Object.h"

#include <QColor>
#include <QDomDocument>
#include <QDomElement>
#include <QPoint>
#include <QString>

#include <vector>

class QPainterPath;

namespace ZanSystem {

class CBinaryPolyLineList;

// Integer polyline of the HPGL import, in plot units.
class CPolyLine : public OL_Object
{
public:
    // The point count is stored in 16 bits.
    static constexpr int kMaxPoints = 65535;

    struct LPoint
    {
        qint64 x;
        qint64 y;
        bool operator==(const LPoint& o) const { return x == o.x && y == o.y; }
    };

    CPolyLine() = default;
    CPolyLine(const CPolyLine& other);
    CPolyLine& operator=(const CPolyLine& other);
    ~CPolyLine() override;

    virtual bool IsLefterVLine(long x);
    virtual bool IsUnderHLine(long y);

    void Create(const long* xy, ushort n, ushort pen);
    void Create(const float* xy, ushort n, ushort pen);

    int PtNum() const { return int(m_points.size()); }
    short Pen() const { return m_pen; }
    short GetLineType() const { return m_lineType; }
    void SetLineType(short type) { m_lineType = type; }
    QPoint Point(int i) const { return QPoint(int(m_points[size_t(i)].x), int(m_points[size_t(i)].y)); }
    const LPoint& At(int i) const { return m_points[size_t(i)]; }
    int Start(QPoint& p) const;
    int End(QPoint& p) const;

    CArea* CalArea();
    CArea* GetArea();
    bool IsInArea(CArea& a);
    bool IsIntersect(const CArea& a);

    static float PointDistance(QPoint a, QPoint b);

    void Reverse();
    // Joins `other` onto the end (reversing it when its last point meets);
    // false for another pen, ends that do not meet, or too many points.
    bool Append(CPolyLine& other);

    void Move(long dx, long dy);
    void MoveAndScale(double dx, double dy, double sx, double sy);
    void Scale(double sx, double sy);
    void Rotate(int type, const CArea* a);
    void Mirror(const CArea* a);

    void GoOut();

    void CutByHLine(long y, CBinaryPolyLineList* first, CBinaryPolyLineList* second, bool keep);
    void CutByVLine(long x, CBinaryPolyLineList* first, CBinaryPolyLineList* second, bool keep);
    int CutByArea(CArea& a, CBinaryPolyLineList& out);

    void Render(QPainterPath& path, float sx, float sy, long h) const;
    void Render(QPainterPath& path, float sx, float sy, long x0, long y0) const;

    // With `textBudget`, the characters the path text may still take: a
    // path that would take more is not written (null element) and the
    // budget is left negative.
    QDomElement toSVG(QDomDocument& doc, QDomElement& parent, const QColor& colour, double sx, double sy,
                      qint64* textBudget = nullptr) const;

    void OToHPGLCode(QString& out, bool withMove) const;
    void PU(QString& out) const;
    void PD(QString& out) const;

private:
    void cut(bool vertical, long at, CBinaryPolyLineList* first, CBinaryPolyLineList* second, bool keep);
    CPolyLine* newPiece() const;

    short m_pen = 0;
    CArea* m_area = nullptr;
    std::vector<LPoint> m_points;
    short m_lineType = 1;
};

} // namespace ZanSystem
