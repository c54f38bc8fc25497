/*
 * Lays out a rectangular test piece in a document's plan and attaches centre and frame controls to
 * its numbered contour points. The controls go to whichever skeleton is current, so renewing the
 * skeleton comes before adding controls meant for the new one. A scratch point count taken at
 * construction is the baseline for the later wholeness check.
 */
#include "support/PatternPiece.h"

#include "support/FramesWorld.h"

#include "Frames/ControlCenter.h"
#include "Frames/ControlFrame.h"
#include "Frames/FrameCenter.h"
#include "Frames/FrameFrame.h"
#include "Frames/FrameSet.h"

#include "CDbGroupObject.h"
#include "CDbPointZAN.h"
#include "GabaritObject.h"
#include "t_Plan.h"

using namespace ZanSystem;

namespace FramesTest {

PatternPiece::PatternPiece(TestDocument& doc, bool plane) : m_scratchAtStart(CDbPointZAN::scratchCount())
{
    m_piece = doc.plan()->addGroup();
    m_contour = plane ? m_piece->addPlaneGabarit() : m_piece->addGabarit();
    const double places[][2] = {{10, 40}, {20, 40}, {20, 30}, {20, 20}, {20, 10}, {20, 0},
                                {10, 0},  {0, 0},   {0, 10},  {0, 20},  {0, 30},  {0, 40}};
    for (const auto& p : places)
        m_points.append(m_contour->addContourPoint(GeoPoint2D(p[0], p[1])));
    m_skeleton.reset(new ControlSkeleton(m_piece, m_contour));
}

PatternPiece::~PatternPiece() = default;

ControlSkeleton* PatternPiece::renewSkeleton()
{
    // Resetting first destroys the old skeleton before the new one is constructed on the same
    // piece; a single reset would build the new one while the old still existed.
    m_skeleton.reset();
    m_skeleton.reset(new ControlSkeleton(m_piece, m_contour));
    return m_skeleton.get();
}

ControlCenter* PatternPiece::addCenter(FrameCenter* center)
{
    return new ControlCenter(at(0), at(6), skeleton(), center);
}

QList<ControlFrame*> PatternPiece::addThreeFrames(FrameCenter* center)
{
    QList<ControlFrame*> controls;
    // Each pair is left then right at one height: 8 is (0, 10) and 4 is (20, 10). The names F10,
    // F20 and F30 repeat that height.
    const int pairs[][2] = {{8, 4}, {9, 3}, {10, 2}};
    int level = 10;
    for (const auto& pair : pairs) {
        FrameFrame* frame = center->getFrameSet()->newFrame(QStringLiteral("F%1").arg(level), center);
        controls.append(new ControlFrame(at(pair[0]), at(pair[1]), skeleton(), frame));
        level += 10;
    }
    center->setFrameLevelZero(controls.first()->frameFrame());
    return controls;
}

void PatternPiece::gradeRightSide(short small, short large)
{
    for (CDbPointZAN* p : m_points) {
        if (p->x() < 20.0)
            continue;
        QVector<GeoPoint2D> offsets;
        // One offset per size, smallest first: small 1 and large 2 give -1, 0, 1, 2, so the medium
        // at index 1 does not move.
        for (int s = -small; s <= large; ++s)
            offsets.append(GeoPoint2D(double(s), 0.0));
        p->setEvolution(offsets);
    }
}

bool PatternPiece::isWhole() const
{
    // Asks the piece rather than m_points, so points added since construction are checked too.
    for (CDbPointZAN* p : m_piece->allPoints()) {
        if (p->irregular() || p->isSwapped())
            return false;
    }
    return CDbPointZAN::scratchCount() == m_scratchAtStart;
}

} // namespace FramesTest
