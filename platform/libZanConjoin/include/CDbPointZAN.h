#pragma once

#include "GeoPoint2D.h"

namespace ZanSystem {

// A point of a piece: its place and the next point of its chain.
class CDbPointZAN
{
public:
    CDbPointZAN() = default;
    explicit CDbPointZAN(const GeoPoint2D& place) : m_place(place) {}

    const GeoPoint2D& place() const { return m_place; }
    void setPlace(const GeoPoint2D& place) { m_place = place; }
    CDbPointZAN* next() const { return m_next; }
    void setNext(CDbPointZAN* next) { m_next = next; }

private:
    GeoPoint2D m_place;
    CDbPointZAN* m_next = nullptr;
};

} // namespace ZanSystem
