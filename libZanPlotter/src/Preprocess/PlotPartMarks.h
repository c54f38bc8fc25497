#pragma once

#include "PlotJobInfo.h"

#include <QPointF>

namespace ZanSystem {
namespace Plot {

// Part marks: small triangles on the cuts of a partitioned canvas, 10 cm
// apart and centred along the edge, with their apex on the edge and their
// base inside the canvas, so that the printed parts can be joined again.

// How many marks an edge of that length gets: one per 10 cm, at least one.
int partMarkCount(double length);
// Marks along the bottom (atBottom) or top edge.
void addHorzPartMarks(CanvasInfo& canvas, bool atBottom);
// Marks along the left (atLeft) or right edge.
void addVertPartMarks(CanvasInfo& canvas, bool atLeft);
// A triangle of base `size` pointing down onto the apex when `up` (its base
// above), else the other way.
ObjectInfo createHorzPartMark(const QPointF& apex, double size, bool up);
// A triangle with its base to the right of the apex when `right`.
ObjectInfo createVertPartMark(const QPointF& apex, double size, bool right);

} // namespace Plot
} // namespace ZanSystem
