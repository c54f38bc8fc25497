#pragma once

namespace ZanSystem {

class CDbGroupObject;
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

private:
    CDbGroupObject* m_piece;
    ControlSkeleton* m_skeleton = nullptr;
};

} // namespace ZanSystem
