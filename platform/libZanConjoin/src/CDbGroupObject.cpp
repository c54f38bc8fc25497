/*
 * Holds a pattern piece's contours, inner points and lines in lists that own them, and answers
 * questions about them by searching those lists in order. Lines refer to their end points and
 * darts by pointer, while a dart's contour is found through the contours' own dart lists. Adding
 * members does not run the change callback; againObjects does.
 */
#include "CDbGroupObject.h"

#include "CDbPointZAN.h"
#include "DartContour.h"
#include "GabaritObject.h"
#include "LineObject.h"
#include "Mirror.h"

namespace ZanSystem {

CDbGroupObject::CDbGroupObject() = default;

// Lines go first, so none outlives the points and darts it refers to.
CDbGroupObject::~CDbGroupObject()
{
    qDeleteAll(m_lines);
    qDeleteAll(m_gabarits);
    qDeleteAll(m_points);
}

CDbPointZAN* CDbGroupObject::addPoint(const GeoPoint2D& place)
{
    CDbPointZAN* point = new CDbPointZAN(place);
    // Linked before the append, while last() is still the previous point; afterwards the new point
    // would be linked to itself.
    if (!m_points.isEmpty())
        m_points.last()->setNext(point);
    m_points.append(point);
    return point;
}

QList<CDbPointZAN*> CDbGroupObject::allPoints() const
{
    QList<CDbPointZAN*> all;
    for (const GabaritObject* g : m_gabarits)
        all += g->points();
    return all + m_points;
}

int CDbGroupObject::groupGetVectorIndex(const CDbPointZAN* point) const
{
    // indexOf gives -1 for a point not in the list, so adding 1 yields 0 for it and 1 for the
    // first inner point.
    return m_points.indexOf(const_cast<CDbPointZAN*>(point)) + 1;
}

CDbPointZAN* CDbGroupObject::groupGetVectorByIndex(int index) const
{
    return index >= 1 ? m_points.value(index - 1) : nullptr;
}

bool CDbGroupObject::isGroupVector(const CDbPointZAN* point) const
{
    return groupGetVectorIndex(point) != 0;
}

bool CDbGroupObject::isVectorContour(const CDbPointZAN* point) const
{
    return GabaritObject::groupIsVectorInWhichGabarit(this, point, nullptr);
}

LineObject* CDbGroupObject::addLine(CDbPointZAN* first, CDbPointZAN* second, const QVector<GeoPoint2D>& inner,
                                    DartContour* dart)
{
    if (!first || !second || first == second)
        return nullptr;
    m_lines.append(new LineObject(first, second, inner, dart));
    return m_lines.last();
}

bool CDbGroupObject::isVectorInGroupCurve(const CDbPointZAN* point, bool, bool, bool, bool, GabaritObject** contour,
                                          LineObject** line, CurveLine** curve) const
{
    // Outputs are cleared before the search, so a false return leaves them null.
    if (contour)
        *contour = nullptr;
    if (line)
        *line = nullptr;
    if (curve)
        *curve = nullptr;
    if (!point)
        return false;
    for (LineObject* l : m_lines) {
        // otherVectorLine is non-null just when the point is an end of the line; the curve is
        // measured only for other points.
        if (!l->otherVectorLine(point) && !l->getCurveLine()->passesThrough(*point))
            continue;
        if (contour && l->dart()) {
            for (GabaritObject* g : m_gabarits) {
                if (g->darts().contains(l->dart()))
                    *contour = g;
            }
        }
        if (line)
            *line = l;
        if (curve)
            *curve = l->getCurveLine();
        return true;
    }
    return false;
}

bool CDbGroupObject::pICIsLine(const LineObject* line, DartContour** dart) const
{
    if (dart)
        *dart = nullptr;
    // The line is looked up by address, so a dart line belonging to another piece gives false.
    if (!line || !line->dart() || !m_lines.contains(const_cast<LineObject*>(line)))
        return false;
    if (dart)
        *dart = line->dart();
    return true;
}

// For dart lines P-Q and Q-R, asking from P-Q at Q gives Q-R. Where more than two meet, the
// earliest added other line wins.
LineObject* CDbGroupObject::pICGetLineNext(const LineObject* line, const CDbPointZAN* point) const
{
    if (!line || !line->dart() || !line->otherVectorLine(point))
        return nullptr;
    for (LineObject* l : m_lines) {
        if (l != line && l->dart() == line->dart() && l->otherVectorLine(point))
            return l;
    }
    return nullptr;
}

void CDbGroupObject::setMirror(std::unique_ptr<Mirror> mirror)
{
    m_mirror = std::move(mirror);
}

void CDbGroupObject::againObjects(bool, const GradationData*, bool)
{
    // Counted before the callback runs, so a callback reading the count sees this call included.
    ++m_againCount;
    notifyChanged();
}

GabaritObject* CDbGroupObject::addGabarit()
{
    GabaritObject* gabarit = new GabaritObject(this);
    m_gabarits.append(gabarit);
    return gabarit;
}

GabaritObject* CDbGroupObject::addPlaneGabarit()
{
    GabaritObject* gabarit = new PlaneGabarit(this);
    m_gabarits.append(gabarit);
    return gabarit;
}

void CDbGroupObject::notifyChanged() const
{
    // Calling an empty std::function would throw.
    if (m_changed)
        m_changed();
}

} // namespace ZanSystem
