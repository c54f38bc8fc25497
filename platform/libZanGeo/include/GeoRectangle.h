#pragma once

#include "GeoPoint2D.h"

#include <QRectF>

namespace ZanSystem {

// Axis-parallel box; a default box is empty and the first included point
// makes it the box of that point.
class GeoRectangle
{
public:
    GeoRectangle() = default;
    GeoRectangle(const GeoPoint2D& p1, const GeoPoint2D& p2);
    GeoRectangle(double minX, double maxX, double minY, double maxY);

    void clear();
    void include(const GeoPoint2D& p);
    void include(const GeoRectangle& r);

    bool isNULL() const { return m_null; }
    // True once the box has been given extent.
    bool isValid() const;
    bool intersect(const GeoRectangle& other, bool strict = false) const;
    GeoRectangle intersected(const GeoRectangle& other) const;
    bool contains(const GeoPoint2D& p) const;

    double minX() const { return m_minX; }
    double maxX() const { return m_maxX; }
    double minY() const { return m_minY; }
    double maxY() const { return m_maxY; }
    double width() const { return m_null ? 0.0 : m_maxX - m_minX; }
    double height() const { return m_null ? 0.0 : m_maxY - m_minY; }
    GeoPoint2D bottomLeft() const { return GeoPoint2D(m_minX, m_minY); }
    GeoPoint2D topRight() const { return GeoPoint2D(m_maxX, m_maxY); }
    GeoPoint2D center() const { return GeoPoint2D((m_minX + m_maxX) / 2, (m_minY + m_maxY) / 2); }
    // Grown by dx on the left and right and dy below and above; an empty box stays empty.
    GeoRectangle expanded(double dx, double dy) const
    {
        return m_null ? GeoRectangle() : GeoRectangle(m_minX - dx, m_maxX + dx, m_minY - dy, m_maxY + dy);
    }
    QRectF toQRectF() const { return QRectF(m_minX, m_minY, width(), height()); }

private:
    double m_minX = 0.0;
    double m_maxX = 0.0;
    double m_minY = 0.0;
    double m_maxY = 0.0;
    bool m_null = true;
};

} // namespace ZanSystem
