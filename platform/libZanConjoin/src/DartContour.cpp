/*
 * Ties a dart's three outline points and its pivot together, finds the piece lines that belong to
 * it, and can keep copies of two of its places.
 */
#include "DartContour.h"

#include "CDbGroupObject.h"
#include "CDbPointZAN.h"
#include "LineObject.h"

namespace ZanSystem {

DartContour::DartContour(CDbPointZAN* leg1, CDbPointZAN* leg2, CDbPointZAN* middle, CDbPointZAN* pivot)
    : m_legs{leg1, leg2, middle}, m_pivot(pivot)
{
}

CDbPointZAN* DartContour::pICGetVector(int number) const
{
    return number >= 1 && number <= 3 ? m_legs[number - 1] : nullptr;
}

bool DartContour::holds(const CDbPointZAN* point) const
{
    return point && (point == m_legs[0] || point == m_legs[1] || point == m_legs[2]);
}

// Lines past the second match are ignored, and a missing one is reported as null; the result is
// true only when both were found.
bool DartContour::pICAvoirLes2LiensDuPivot(const CDbGroupObject* piece, LineObject** line1, LineObject** line2) const
{
    LineObject* found[2] = {nullptr, nullptr};
    int count = 0;
    if (piece && m_pivot) {
        for (LineObject* line : piece->lines()) {
            if (count < 2 && line->dart() == this && line->otherVectorLine(m_pivot))
                found[count++] = line;
        }
    }
    if (line1)
        *line1 = found[0];
    if (line2)
        *line2 = found[1];
    return count == 2;
}

// Copies coordinates, so later moves of the pivot or the third point leave them as they were; a
// null point keeps the earlier copy.
void DartContour::pICAdjustTheCopyVectors()
{
    if (m_pivot)
        m_a.reset(new GeoPoint2D(m_pivot->x(), m_pivot->y()));
    if (m_legs[2])
        m_b.reset(new GeoPoint2D(m_legs[2]->x(), m_legs[2]->y()));
}

} // namespace ZanSystem
