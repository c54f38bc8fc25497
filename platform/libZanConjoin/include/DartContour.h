#pragma once

#include "GeoPoint2D.h"

#include <memory>

namespace ZanSystem {

class CDbGroupObject;
class CDbPointZAN;
class LineObject;

// A dart of a contour: its three contour points (the two legs' ends and the
// point between them, number 3) and its pivot, an inner point of the piece
// where the legs meet. The legs are lines of the piece that name the dart,
// one or more from the pivot to each leg's end. Before a move the dart
// keeps copies of the pivot (A) and of point 3 (B), so that the pivot can
// follow point 3 afterwards.
class DartContour
{
public:
    DartContour(CDbPointZAN* leg1, CDbPointZAN* leg2, CDbPointZAN* middle, CDbPointZAN* pivot);

    // Point 1, 2 or 3; null for any other number.
    CDbPointZAN* pICGetVector(int number) const;
    CDbPointZAN* pivot() const { return m_pivot; }
    bool holds(const CDbPointZAN* point) const;
    // The piece's two lines of this dart that meet at the pivot; false
    // unless there are two.
    bool pICAvoirLes2LiensDuPivot(const CDbGroupObject* piece, LineObject** line1, LineObject** line2) const;

    void pICAdjustTheCopyVectors();
    const GeoPoint2D* referenceA() const { return m_a.get(); }
    const GeoPoint2D* referenceB() const { return m_b.get(); }

private:
    CDbPointZAN* m_legs[3];
    CDbPointZAN* m_pivot;
    std::unique_ptr<GeoPoint2D> m_a;
    std::unique_ptr<GeoPoint2D> m_b;
};

} // namespace ZanSystem
