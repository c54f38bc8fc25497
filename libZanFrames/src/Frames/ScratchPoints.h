#pragma once

#include <QList>

namespace ZanSystem {

class CDbPointZAN;
class GeoPoint2D;

// Scratch points of one operation, released when it ends, on an error too.
class ScratchPoints
{
public:
    ScratchPoints() = default;
    ~ScratchPoints();
    ScratchPoints(const ScratchPoints&) = delete;
    ScratchPoints& operator=(const ScratchPoints&) = delete;

    CDbPointZAN* make(const GeoPoint2D& place);

private:
    QList<CDbPointZAN*> m_points;
};

} // namespace ZanSystem
