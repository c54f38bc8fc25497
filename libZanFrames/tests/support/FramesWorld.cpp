/*
 * Builds the small world the frames tests run in: a document with its plan, manager, set, piece
 * and skeleton, plus a recorder for displayed messages. The recorder hooks a process-wide observer
 * on construction and unhooks it on destruction. The document's constructor wires its parts in
 * dependency order, and its destructor takes them down explicitly.
 */
#include "support/FramesWorld.h"

#include "Frames/TreeEquations.h"

#include "GabaritObject.h"

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace FramesTest {

DisplayRecorder::DisplayRecorder()
{
    ZanCoreApplication::setDisplayObserver([this](ZanCoreApplication::DisplayKind kind, const QString& text) {
        if (kind == ZanCoreApplication::AskedQuestion) {
            questions.append(text);
            return answers.isEmpty() ? true : answers.dequeue();
        }
        errors.append(text);
        return true;
    });
}

DisplayRecorder::~DisplayRecorder()
{
    // The observer captured this object, so it must not outlive it. Nothing earlier is restored,
    // so recorders should not be nested.
    ZanCoreApplication::setDisplayObserver(nullptr);
}

TestDocument::TestDocument(short small, short large)
    : m_plan(new t_Plan), m_manager(new GestFrames)
{
    // Formula texts in the tests use the C locale's numbers.
    QLocale::setDefault(QLocale::c());
    setGradation(small, large);
    m_manager->setDocument(this);
    m_piece = m_plan->addGroup();
    GabaritObject* contour = m_piece->addGabarit();
    m_skeleton.reset(new ControlSkeleton(m_piece, contour));
    contour->setControlSkeleton(m_skeleton.get());
    m_set = new FrameSet(QStringLiteral("Set"), m_manager.get());
    m_manager->addFrameSet(m_set, -1);
}

TestDocument::~TestDocument()
{
    // Elements go before the controls that point at them.
    m_manager.reset();
    // The plan is still alive here, as members are destroyed after this body.
    m_skeleton.reset();
}

void TestDocument::setGradation(short small, short large)
{
    // A negative small size selects the default gradation, whatever large is.
    if (small < 0)
        m_gradation.reset(new GradationData);
    else
        m_gradation.reset(new GradationData(small, large));
}

ValuesAccordingSizes sizes(QListEx<double> values, short medium)
{
    ValuesAccordingSizes v;
    v.values = values;
    // An index into the values, not a size: 1 picks 11.0 from {10.0, 11.0, 12.5}.
    v.indexMedium = medium;
    return v;
}

TreeEquations* formula(const QString& text, FrameSet* set)
{
    TreeEquations* tree = TreeEquations::parse(text, set, true);
    EXPECT_NE(tree, nullptr) << text.toStdString();
    return tree;
}

} // namespace FramesTest
