#pragma once

#include "Frames/ControlSkeleton.h"

#include "GeoPoint2D.h"

#include <QList>

#include <memory>

namespace ZanSystem {
class CDbGroupObject;
class CDbPointZAN;
class ControlCenter;
class ControlFrame;
class FrameCenter;
class FrameFrame;
class GabaritObject;
class t_Plan;
} // namespace ZanSystem

namespace FramesTest {

class TestDocument;

// A 20 × 40 cm piece of a document, corner (0, 0), its contour points
// every 10 cm from the top middle (10, 40) round through the right side:
//   0 (10,40)  1 (20,40)  2 (20,30)  3 (20,20)  4 (20,10)  5 (20,0)
//   6 (10,0)   7 (0,0)    8 (0,10)   9 (0,20)  10 (0,30)  11 (0,40)
// The skeleton's centre line runs down the middle from point 0 to point 6.
class PatternPiece
{
public:
    // `plane`: a contour that measures and moves; otherwise the base answers.
    explicit PatternPiece(TestDocument& doc, bool plane = true);
    ~PatternPiece();
    PatternPiece(const PatternPiece&) = delete;
    PatternPiece& operator=(const PatternPiece&) = delete;

    ZanSystem::CDbPointZAN* at(int index) const { return m_points.at(index); }
    ZanSystem::CDbGroupObject* piece() const { return m_piece; }
    ZanSystem::GabaritObject* contour() const { return m_contour; }
    ZanSystem::ControlSkeleton* skeleton() const { return m_skeleton.get(); }

    // A centre control for `center` on points 0 and 6.
    ZanSystem::ControlCenter* addCenter(ZanSystem::FrameCenter* center);
    // Frames across at y = 10, 20, 30 (left point first), the first the level zero.
    QList<ZanSystem::ControlFrame*> addThreeFrames(ZanSystem::FrameCenter* center);
    // Sizes ±1 cm: the right side's points stand 1 cm further out in each
    // size above the medium, 1 cm further in below it.
    void gradeRightSide(short small, short large);

    // An empty skeleton in place of the current one and its controls.
    ZanSystem::ControlSkeleton* renewSkeleton();

    // Whole in the medium: every point in regular form and no scratch point alive.
    bool isWhole() const;

private:
    ZanSystem::CDbGroupObject* m_piece;
    ZanSystem::GabaritObject* m_contour;
    std::unique_ptr<ZanSystem::ControlSkeleton> m_skeleton;
    QList<ZanSystem::CDbPointZAN*> m_points;
    int m_scratchAtStart;
};

} // namespace FramesTest
