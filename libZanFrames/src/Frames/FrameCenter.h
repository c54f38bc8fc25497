/*
 * Declares a center that holds plain pointers to its frames, in an order that matters, along with
 * the choice of level zero. Frames join and leave through addFrame and removeFrame, which
 * FrameFrame calls when its own center changes, so both sides of the relation stay in step.
 */
#pragma once

#include "BaseFrame.h"

#include <QList>

namespace ZanSystem {

class ControlCenter;
class FrameFrame;

// Groups the frames of one grading line; one of them is level zero.
class FrameCenter : public BaseFrame
{
public:
    // Values two and three make FrameFrame::influenceGeometrically search a second contour as
    // well, if the control has one.
    enum eCharacteristicType { CharacteristicOne = 1, CharacteristicTwo = 2, CharacteristicThree = 3 };

    explicit FrameCenter(const QString& name);
    ~FrameCenter() override;

    XJsonObject toJson() const override;
    void fromJson(const XJsonObject& json) override;
    int elementType() override { return 1; }
    bool reevaluate(eFrameReevaluate) override { return false; }
    bool canBeDestroyed(bool ask) override;
    // Applies the same rule as a single deletion but without a message, so a center that still has
    // frames is refused.
    bool canBeDestroyedInBatch() override { return canBeDestroyed(false); }
    ControlBase* skeletonElementPointedAtUs(ControlSkeleton* skeleton) override;

    const QList<FrameFrame*>& frames() const { return m_frames; }
    FrameFrame* levelZero() const { return m_levelZero; }
    int characteristic() const { return m_characteristic; }
    void setCharacteristic(int characteristic) { m_characteristic = characteristic; }

    void addFrame(FrameFrame* frame, int index);
    void removeFrame(FrameFrame* frame);
    void setFrameLevelZero(FrameFrame* frame);
    void adjustNewLevelZero(bool reevaluate);
    void ChangeFrameFrames(QListEx<int> order);
    FrameFrame* foundFrameAccordingName(const QString& name) const;
    bool containsFrameDefines();
    ControlCenter* ControlCenterCorrespondent();

private:
    QList<FrameFrame*> m_frames;
    // Null while no frame has been added, and again after the level zero frame is removed.
    FrameFrame* m_levelZero = nullptr;
    int m_characteristic = CharacteristicOne;
};

// True when `order` holds each of 0..count-1 once: reorders refuse anything else.
bool isPermutation(const QListEx<int>& order, int count);

} // namespace ZanSystem
