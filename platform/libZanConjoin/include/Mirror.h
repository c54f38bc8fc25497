#pragma once

#include "GeoPoint2D.h"

#include <QHash>

namespace ZanSystem {

class CDbPointZAN;

// The mirror of a symmetric piece: which side (tag 1 or 2) a point lies on,
// as stored for the point or, failing that, from the mirror's axis.
class Mirror
{
public:
    Mirror(const GeoPoint2D& axisFrom, const GeoPoint2D& axisTo) : m_from(axisFrom), m_to(axisTo) {}

    void setTag(const CDbPointZAN* point, int tag) { m_tags.insert(point, tag); }
    // 0 when nothing is stored for the point.
    int getTagByID(const CDbPointZAN* point) const { return m_tags.value(point, 0); }
    // 1 left of the axis (looking from its first point to its second), 2
    // right of it, 0 on it.
    int getGeometricTag(const CDbPointZAN* point) const;

private:
    GeoPoint2D m_from;
    GeoPoint2D m_to;
    QHash<const CDbPointZAN*, int> m_tags;
};

} // namespace ZanSystem
