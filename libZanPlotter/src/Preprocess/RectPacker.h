#pragma once

#include "GeoPoint2D.h"
#include "PellowRectanglePacker.h"

#include <QPointF>

namespace ZanSystem {
namespace Plot {

// A skyline packer that can pack along either axis of the area.
class RectPacker
{
public:
    enum PlaceDirection { AlongWidth = 0, AlongHeight = 1 };

    RectPacker(double width, double height, PlaceDirection direction);

    // Packs a rectangle `a` wide (along the constructor's width) and `b`
    // high; position is its lower-left corner in the constructor's axes.
    bool tryPack(double a, double b, QPointF& position);
    bool tryPack(double a, double b, GeoPoint2D& position);

private:
    PlaceDirection m_direction;
    Nuclex::Fonts::Content::PellowRectanglePacker m_packer;
    double m_width;
    double m_height;
};

} // namespace Plot
} // namespace ZanSystem
