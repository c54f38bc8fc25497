#pragma once

#include "Area.h"
#include "OL_List.h"
#include "PlotShape.h"
#include "PolyLine.h"

#include <QDomDocument>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>

#include <algorithm>

class QPainter;

namespace ZanSystem {

class PlotShapeList;

// The integer polylines of an HPGL import and the writer of its plot-job
// description. Owns its polylines.
class CBinaryPolyLineList : public OL_List
{
public:
    static constexpr int kPenCount = 10;
    static constexpr qint64 kDefaultHpglLength = 1000000;

    CBinaryPolyLineList() = default;
    CBinaryPolyLineList& operator=(const CBinaryPolyLineList& other);
    ~CBinaryPolyLineList() override;

    void Clear() override;
    // Joins `obj` into the last polyline when their ends meet, else appends it.
    bool AddTail(OL_Object* obj) override;
    bool AddTailEx(OL_Object* obj);

    CPolyLine* Head() const { return static_cast<CPolyLine*>(GetHead()); }
    CPolyLine* Tail() const { return static_cast<CPolyLine*>(GetTail()); }
    CPolyLine* Next(CPolyLine* p) const { return static_cast<CPolyLine*>(GetNext(p)); }

    void CreateFrom(PlotShapeList& list);
    // Calls f(points, count) for every polyline of `shape` with points, one
    // longer than the 16-bit point count in pieces that share their joints,
    // so that nothing of it is lost.
    template <typename F>
    static void ForEachPiece(const PlotShape& shape, F f)
    {
        shape.ForEachPl([&f](const PlotPoint* pts, long long size) { ForEachPieceOf(pts, size, f); });
    }
    // The same for one polyline of `size` points.
    template <typename F>
    static void ForEachPieceOf(const PlotPoint* pts, long long size, F& f)
    {
        if (!pts || size < 1)
            return;
        long long start = 0;
        while (start < size) {
            const int count = int(std::min<long long>(size - start, CPolyLine::kMaxPoints));
            f(pts + start, count);
            if (start + count >= size)
                break;
            start += count - 1;
        }
    }
    void AppendPlotShape(const PlotShape& shape);

    CArea* CalArea();
    CArea* GetArea(bool recompute);
    void Move(long dx, long dy);
    void MoveAndScale(double dx, double dy, double sx, double sy);
    void Rotate(int type);
    void Mirror();
    void Scale(double sx, double sy);

    QDomDocument toSVG(const QString& name, double sx, double sy) const;
    // The same within bounds: false, and `job` left null, when the paths
    // would be more than `maxPaths` or their texts more than `maxTextChars`.
    bool toSVG(const QString& name, double sx, double sy, qint64 maxPaths, qint64 maxTextChars,
               QDomDocument& job) const;
    // The root and the job header (attributes set in order) in the empty `doc`; returns the header.
    static QDomElement startJob(QDomDocument& doc, const QString& name);

    void CutByHLine(long y, CBinaryPolyLineList* first, CBinaryPolyLineList* second, bool keep);
    void CutByVLine(long x, CBinaryPolyLineList* first, CBinaryPolyLineList* second, bool keep);
    void CutByArea(CArea& a, CBinaryPolyLineList& out);
    void PolyLinesInArea(CBinaryPolyLineList& out, CArea& a);

    CPolyLine* FindAClosedPolyLine(QPoint& p, long nearDistance);
    void Optimize();
    void AreaSort(long stepY, long stepX);
    void VerticalSort(long step);
    void LinkAtEnd(CPolyLine* line);
    void MakeLink();
    void AddSnapLine(long x0, long x1, long y, bool up);

    void OToHPGLCode(QString& out);
    qint64 GetHPGLLen() const { return m_hpglLen; }
    bool CreateFromHPGL(const QString& text);

    void Render(QPainter* p, int x, int y, int w, int h, int gridStep);
    void Render(QPainter* p, const QRect& r, int gridStep);
    bool GetPictureBound(QRect& r, int zoom);

    static const QPen& pen(int index);
    static void ReleasePen();
    // Table index of a polyline's colour: pen 0..5 (else 0), plus 5 for a dashed type.
    static int penIndexOf(const CPolyLine& line);
    static int penIndexOf(short pen, short lineType);

private:
    void takeAllFrom(CBinaryPolyLineList& other);

    CArea* m_area = nullptr;
    qint64 m_hpglLen = kDefaultHpglLength;
};

} // namespace ZanSystem
