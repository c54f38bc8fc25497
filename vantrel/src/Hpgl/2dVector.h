#pragma once

#include <QPoint>

namespace ZanSystem {

// Plane vector with complex-number style products.
class C2dVector
{
public:
    C2dVector() {}
    C2dVector(double ax, double ay) : x(ax), y(ay) {}
    explicit C2dVector(const QPoint& p) : x(p.x()), y(p.y()) {}
    C2dVector(const C2dVector&) = default;
    C2dVector& operator=(const C2dVector&) = default;
    C2dVector& operator=(const QPoint& p);
    virtual ~C2dVector();

    C2dVector operator+(const C2dVector& b) const { return C2dVector(x + b.x, y + b.y); }
    C2dVector operator-(const C2dVector& b) const { return C2dVector(x - b.x, y - b.y); }
    C2dVector& operator+=(const C2dVector& b);
    C2dVector& operator-=(const C2dVector& b);
    // Complex product.
    C2dVector operator*(const C2dVector& b) const;
    C2dVector& operator*=(const C2dVector& b);
    // Product with the conjugate of b (no division by its length).
    C2dVector operator/(const C2dVector& b) const;
    C2dVector& operator/=(const C2dVector& b);
    bool operator==(const C2dVector& b) const { return x == b.x && y == b.y; }
    bool operator!=(const C2dVector& b) const { return !(*this == b); }

    double Mod() const;
    // Polar angle in [0, 2*pi).
    double Angle() const;
    // Angle of the vector's line folded into [0, pi].
    double ClampAngle() const;

    double x;
    double y;
};

} // namespace ZanSystem
