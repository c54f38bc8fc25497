#pragma once

#include <QList>

namespace ZanSystem {

class CDbGroupObject;
class CDbPointZAN;
class ControlSkeleton;

// A closed contour of a piece, with the control skeleton attached to it
// (not owned: the skeleton belongs to the grading side).
class GabaritObject
{
public:
    explicit GabaritObject(CDbGroupObject* piece) : m_piece(piece) {}

    CDbGroupObject* piece() const { return m_piece; }
    ControlSkeleton* controlSkeleton() const { return m_skeleton; }
    void setControlSkeleton(ControlSkeleton* skeleton) { m_skeleton = skeleton; }
    // The contour's points in order; the piece owns them.
    const QList<CDbPointZAN*>& points() const { return m_points; }
    void appendPoint(CDbPointZAN* point) { m_points.append(point); }

private:
    CDbGroupObject* m_piece;
    ControlSkeleton* m_skeleton = nullptr;
    QList<CDbPointZAN*> m_points;
};

} // namespace ZanSystem
