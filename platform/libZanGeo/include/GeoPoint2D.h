#pragma once

#include <QtGlobal>

namespace ZanSystem {

// A point or vector of the plane; `id` is a tag the plot engine keeps at -1.
class GeoPoint2D
{
public:
    static constexpr double kTolerance = 6e-5;

    GeoPoint2D() : m_x(0.0), m_y(0.0), m_id(-1) {}
    GeoPoint2D(double x, double y, int id = -1) : m_x(x), m_y(y), m_id(id) {}

    double x() const { return m_x; }
    double y() const { return m_y; }
    int id() const { return m_id; }
    void setX(double x) { m_x = x; }
    void setY(double y) { m_y = y; }
    void setId(int id) { m_id = id; }
    double& rx() { return m_x; }
    double& ry() { return m_y; }

    bool isNull() const;
    double module() const;
    double dotProduct(const GeoPoint2D& p) const { return m_x * p.m_x + m_y * p.m_y; }
    double crossProduct(const GeoPoint2D& p) const { return m_x * p.m_y - m_y * p.m_x; }
    double distance(const GeoPoint2D& p) const;
    // Scales to length 1; a zero vector stays zero.
    GeoPoint2D& normalize();
    GeoPoint2D normalized() const;
    // Counter-clockwise (y up) by `degrees` about `centre`.
    GeoPoint2D rotated(double degrees, const GeoPoint2D& centre) const;
    GeoPoint2D rotated(double degrees) const;
    GeoPoint2D translated(double dx, double dy) const { return GeoPoint2D(m_x + dx, m_y + dy, m_id); }
    // Foot of the perpendicular from `p` on the line through `a` and `b`;
    // `a` itself when the line has no direction.
    static GeoPoint2D projected(const GeoPoint2D& p, const GeoPoint2D& a, const GeoPoint2D& b);

    bool operator==(const GeoPoint2D& p) const;
    bool operator!=(const GeoPoint2D& p) const { return !(*this == p); }
    GeoPoint2D operator+(const GeoPoint2D& p) const { return GeoPoint2D(m_x + p.m_x, m_y + p.m_y, m_id); }
    GeoPoint2D operator-(const GeoPoint2D& p) const { return GeoPoint2D(m_x - p.m_x, m_y - p.m_y, m_id); }
    GeoPoint2D operator-() const { return GeoPoint2D(-m_x, -m_y, m_id); }
    GeoPoint2D operator*(double d) const { return GeoPoint2D(m_x * d, m_y * d, m_id); }
    GeoPoint2D operator/(double d) const { return GeoPoint2D(m_x / d, m_y / d, m_id); }
    GeoPoint2D& operator+=(const GeoPoint2D& p) { m_x += p.m_x; m_y += p.m_y; return *this; }
    GeoPoint2D& operator-=(const GeoPoint2D& p) { m_x -= p.m_x; m_y -= p.m_y; return *this; }
    GeoPoint2D& operator*=(double d) { m_x *= d; m_y *= d; return *this; }
    GeoPoint2D& operator/=(double d) { m_x /= d; m_y /= d; return *this; }

private:
    double m_x = 0.0;
    double m_y = 0.0;
    int m_id = -1;
};

extern const GeoPoint2D Point2D_Nul;

} // namespace ZanSystem

Q_DECLARE_TYPEINFO(ZanSystem::GeoPoint2D, Q_MOVABLE_TYPE);
