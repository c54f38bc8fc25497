#pragma once

#include "CurveLine.h"

namespace ZanSystem {

class CDbPointZAN;
class DartContour;

// A line of a piece between two of its points, straight or a curve with
// inner points; a line of a dart knows its dart.
class LineObject
{
public:
    LineObject(CDbPointZAN* first, CDbPointZAN* second, const QVector<GeoPoint2D>& inner, DartContour* dart)
        : m_first(first), m_second(second), m_curve(first, second, inner), m_dart(dart)
    {
    }
    LineObject(const LineObject&) = delete;
    LineObject& operator=(const LineObject&) = delete;

    CDbPointZAN* first() const { return m_first; }
    CDbPointZAN* second() const { return m_second; }
    // The end that is not `point`; null when `point` is no end of the line.
    CDbPointZAN* otherVectorLine(const CDbPointZAN* point) const
    {
        return point == m_first ? m_second : (point == m_second ? m_first : nullptr);
    }
    bool linkIsCurve() const { return m_curve.pointNumber() > 2; }
    CurveLine* getCurveLine() { return &m_curve; }
    DartContour* dart() const { return m_dart; }

private:
    CDbPointZAN* m_first;
    CDbPointZAN* m_second;
    CurveLine m_curve;
    DartContour* m_dart;
};

} // namespace ZanSystem
