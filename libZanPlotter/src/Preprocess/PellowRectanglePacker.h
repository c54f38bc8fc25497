#pragma once

#include "RectanglePacker.h"

#include <QList>
#include <QPointF>

namespace Nuclex {
namespace Fonts {
namespace Content {

// Skyline packer: keeps the packed area's upper outline as height slices and
// puts each rectangle on the lowest stretch of outline it fits on.
class PellowRectanglePacker : private RectanglePacker
{
public:
    PellowRectanglePacker(double packingAreaWidth, double packingAreaHeight);

    // placement: the rectangle's lower-left corner, (0, 0) when not placed.
    virtual bool TryPack(double rectangleWidth, double rectangleHeight, QPointF& placement);

    // x where each slice starts, y the outline's height from there on.
    const QList<QPointF>& heightSlices() const { return m_heightSlices; }

private:
    bool tryFindBestPlacement(double rectangleWidth, double rectangleHeight, QPointF& placement);
    void integrateRectangle(double left, double width, double bottom);

    QList<QPointF> m_heightSlices;
};

// Index of the slice starting at p.x, or the complement of where it would
// go. Compares x only, scanning in order.
int BinarySearch(const QList<QPointF>& list, int start, int count, QPointF p);
int BinarySearch(const QList<QPointF>& list, QPointF p);

} // namespace Content
} // namespace Fonts
} // namespace Nuclex
