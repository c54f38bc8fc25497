#pragma once

#include "GeoPoint2D.h"

#include <QList>
#include <QVector>

#include <functional>
#include <memory>

namespace ZanSystem {

class CDbPointZAN;
class CurveLine;
class DartContour;
class GabaritObject;
class GradationData;
class LineObject;
class Mirror;

// A pattern piece: its contours (owned), its own inner points (owned, chained
// in order of addition), its lines (owned), its mirror, its selected and busy
// flags, the index of its current control and a callback run when its
// contents changed.
class CDbGroupObject
{
public:
    CDbGroupObject();
    ~CDbGroupObject();
    CDbGroupObject(const CDbGroupObject&) = delete;
    CDbGroupObject& operator=(const CDbGroupObject&) = delete;

    // A contour with the plain base answers, or one that measures and moves in the plane.
    GabaritObject* addGabarit();
    GabaritObject* addPlaneGabarit();
    const QList<GabaritObject*>& gabarits() const { return m_gabarits; }
    CDbPointZAN* addPoint(const GeoPoint2D& place);
    const QList<CDbPointZAN*>& points() const { return m_points; }
    // Every point: the contours' in order, then the inner points.
    QList<CDbPointZAN*> allPoints() const;

    // Inner points are numbered from 1; 0 for any other point.
    int groupGetVectorIndex(const CDbPointZAN* point) const;
    CDbPointZAN* groupGetVectorByIndex(int index) const;
    bool isGroupVector(const CDbPointZAN* point) const;
    bool isVectorContour(const CDbPointZAN* point) const;
    // A line between two points of the piece, a curve when it has inner
    // points; `dart` for a line of one of its contours' darts.
    LineObject* addLine(CDbPointZAN* first, CDbPointZAN* second, const QVector<GeoPoint2D>& inner = {},
                        DartContour* dart = nullptr);
    const QList<LineObject*>& lines() const { return m_lines; }
    // The first line that `point` ends or lies on, with its curve and the
    // contour of its dart (null for a line of no dart). The four flags are
    // the database's search options; every line is searched whatever they say.
    bool isVectorInGroupCurve(const CDbPointZAN* point, bool, bool, bool, bool, GabaritObject** contour,
                              LineObject** line, CurveLine** curve) const;
    // Whether `line` is a line of a dart, and that dart.
    bool pICIsLine(const LineObject* line, DartContour** dart) const;
    // The line of the same dart that goes on from `point`, an end of `line`;
    // null where the dart's lines end.
    LineObject* pICGetLineNext(const LineObject* line, const CDbPointZAN* point) const;

    Mirror* mirror() const { return m_mirror.get(); }
    void setMirror(std::unique_ptr<Mirror> mirror);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    int busy() const { return m_busy; }
    void setBusy(int busy) { m_busy = busy; }
    // Recomputes what hangs on the points, then tells the change callback.
    // The curves hold their own points, so this only counts the calls.
    void againObjects(bool irregular, const GradationData* gradation, bool all);
    int againObjectsCount() const { return m_againCount; }
    void grStandardizeEvolutions() {}

    int controlIndex() const { return m_controlIndex; }
    void setControlIndex(int index) { m_controlIndex = index; }

    void setChangeCallback(std::function<void()> callback) { m_changed = std::move(callback); }
    bool hasChangeCallback() const { return bool(m_changed); }
    void notifyChanged() const;

private:
    QList<GabaritObject*> m_gabarits;
    QList<CDbPointZAN*> m_points;
    QList<LineObject*> m_lines;
    std::unique_ptr<Mirror> m_mirror;
    bool m_selected = false;
    int m_busy = 0;
    int m_againCount = 0;
    int m_controlIndex = 0;
    std::function<void()> m_changed;
};

// Recomputes the curves of a piece; the stand-in's curves keep their points.
class CurveObject
{
public:
    static void recalculateCurvesControl(CDbGroupObject*, GabaritObject*) {}
};

} // namespace ZanSystem
