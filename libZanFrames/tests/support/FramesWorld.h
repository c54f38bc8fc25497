#pragma once

#include "Frames/ControlSkeleton.h"
#include "Frames/FrameSet.h"
#include "Frames/GestFrames.h"
#include "Frames/ValuesAccordingSizes.h"

#include "CDbGroupObject.h"
#include "Document.h"
#include "GradationData.h"
#include "ZanCoreApplication.h"
#include "ZanLocale.h"
#include "t_Plan.h"

#include <QQueue>
#include <QStringList>

#include <memory>

namespace FramesTest {

// Records what the model shows and answers its questions from a queue
// (yes once the queue is empty), for as long as it lives.
class DisplayRecorder
{
public:
    DisplayRecorder();
    ~DisplayRecorder();
    DisplayRecorder(const DisplayRecorder&) = delete;
    DisplayRecorder& operator=(const DisplayRecorder&) = delete;

    QStringList errors;
    QStringList questions;
    QQueue<bool> answers;
};

// A document with a size range, a frames manager holding one set "Set",
// and one piece whose contour carries a skeleton the tests put controls in.
class TestDocument : public ZanSystem::Document
{
public:
    // Without a nest the document has its medium size only.
    explicit TestDocument(short small = -1, short large = -1);
    ~TestDocument() override;

    const ZanSystem::GradationData* gradationData() const override { return m_gradation.get(); }
    ZanSystem::GestFrames* framesManager() const override { return m_manager.get(); }
    ZanSystem::t_Plan* plan() const override { return m_plan.get(); }

    void setGradation(short small, short large);
    ZanSystem::FrameSet* set() const { return m_set; }
    ZanSystem::GestFrames* manager() const { return m_manager.get(); }
    ZanSystem::CDbGroupObject* piece() const { return m_piece; }
    ZanSystem::ControlSkeleton* skeleton() const { return m_skeleton.get(); }
    void setLockState(const ZanSystem::BaseFrame* element, int state) { m_plan->setLockStateOfElement(element, state); }

private:
    std::unique_ptr<ZanSystem::GradationData> m_gradation;
    std::unique_ptr<ZanSystem::t_Plan> m_plan;
    std::unique_ptr<ZanSystem::GestFrames> m_manager;
    std::unique_ptr<ZanSystem::ControlSkeleton> m_skeleton;
    ZanSystem::CDbGroupObject* m_piece = nullptr;
    ZanSystem::FrameSet* m_set = nullptr;
};

// The user's unit while this lives.
class UserUnit
{
public:
    explicit UserUnit(const ZanSystem::LengthUnit& unit) : m_saved(ZanSystem::ZanLocale::userUnit())
    {
        ZanSystem::ZanLocale::setUserUnit(unit);
    }
    ~UserUnit() { ZanSystem::ZanLocale::setUserUnit(m_saved); }
    UserUnit(const UserUnit&) = delete;
    UserUnit& operator=(const UserUnit&) = delete;

private:
    ZanSystem::LengthUnit m_saved;
};

// A per-size list with its medium.
ZanSystem::ValuesAccordingSizes sizes(ZanSystem::QListEx<double> values, short medium);

// Parses with the set's names; fails the test on a refused text.
ZanSystem::TreeEquations* formula(const QString& text, ZanSystem::FrameSet* set);

} // namespace FramesTest
