#pragma once

#include "GeoPoint2D.h"

#include <QVector>

namespace ZanSystem {

class CDbPointZAN;

// The curve of a piece's line: its points numbered from 1, the first and the
// last being the line's two ends, the others the curve's own inner points
// (cm). A straight line's curve holds its two ends only.
class CurveLine
{
public:
    CurveLine(CDbPointZAN* first, CDbPointZAN* last, const QVector<GeoPoint2D>& inner);

    int pointNumber() const { return int(m_inner.size()) + 2; }
    // Point `i`, from 1 to pointNumber(); any other number is an invalid operation.
    GeoPoint2D getPoint(int i) const;
    void setPoint(int i, const GeoPoint2D& place);
    // Whether `point` lies on the polyline through the curve's points (cm tolerance).
    bool passesThrough(const GeoPoint2D& point) const;

private:
    void checkNumber(int i) const;

    CDbPointZAN* m_first;
    CDbPointZAN* m_last;
    QVector<GeoPoint2D> m_inner;
};

} // namespace ZanSystem
