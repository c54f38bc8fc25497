#pragma once

#include <QList>
#include <QPointF>

namespace ZanSystem {
namespace Plot {

// One entry of a dashed knife line: a move to a dash or gap start, or the
// line of a dash or gap.
struct DashSegmentInfo
{
    int type = 0;          // PathSegmentInfo::Move or PathSegmentInfo::Line
    QList<QPointF> points; // a move: its point; a line: the points after its start
    bool isSolid = true;   // a dash or the move to one; false for a gap
    double length = 0.0;   // a dash: its length so far, cm; 0 otherwise
};

} // namespace Plot
} // namespace ZanSystem
