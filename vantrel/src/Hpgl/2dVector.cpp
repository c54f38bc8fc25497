/*
 * Plane vector arithmetic in which a vector doubles as a complex number, so a product adds the
 * polar angles of its operands, and Angle and ClampAngle turn the components back into radians.
 */
#include "2dVector.h"

#include <cmath>

namespace ZanSystem {

C2dVector::~C2dVector() = default;

C2dVector& C2dVector::operator=(const QPoint& p)
{
    x = p.x();
    y = p.y();
    return *this;
}

C2dVector& C2dVector::operator+=(const C2dVector& b)
{
    x += b.x;
    y += b.y;
    return *this;
}

C2dVector& C2dVector::operator-=(const C2dVector& b)
{
    x -= b.x;
    y -= b.y;
    return *this;
}

C2dVector C2dVector::operator*(const C2dVector& b) const
{
    return C2dVector(x * b.x - y * b.y, x * b.y + y * b.x);
}

C2dVector& C2dVector::operator*=(const C2dVector& b)
{
    *this = *this * b;
    return *this;
}

C2dVector C2dVector::operator/(const C2dVector& b) const
{
    return C2dVector(x * b.x + y * b.y, y * b.x - x * b.y);
}

C2dVector& C2dVector::operator/=(const C2dVector& b)
{
    *this = *this / b;
    return *this;
}

double C2dVector::Mod() const
{
    return std::sqrt(x * x + y * y);
}

double C2dVector::Angle() const
{
    if (x == 0) {
        if (y > 0)
            return M_PI / 2;
        if (y < 0)
            return 3 * M_PI / 2;
        return 0;
    }
    if (y == 0)
        return x < 0 ? M_PI : 0;
    // atan covers just the right half plane, so the left half is shifted by pi and the fourth
    // quadrant by a full turn: (-1, -1) goes from pi/4 to 5*pi/4.
    double a = std::atan(y / x);
    if (x < 0)
        a += M_PI;
    if (a < 0)
        a += 2 * M_PI;
    return a;
}

double C2dVector::ClampAngle() const
{
    // The null vector lands here too and gives pi/2, while Angle gives 0 for it.
    if (x == 0)
        return M_PI / 2;
    const double a = std::fabs(std::atan(y / x));
    return x < 0 ? M_PI - a : a;
}

} // namespace ZanSystem
