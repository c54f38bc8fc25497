#pragma once

#include "FramesTypes.h"

#include <QList>

namespace ZanSystem {

class FrameFrame;
class FrameLink;
class ValuesAccordingSizes;

// Shares a change of a link's measure out over one frame's measures.
class CDbFrameCalculateMeasure
{
public:
    CDbFrameCalculateMeasure(const ValuesAccordingSizes& old, eModifyLevelActionType type);
    virtual void calculateNewMeasure(const FrameFrame& frame, ValuesAccordingSizes* measures) = 0;

protected:
    ~CDbFrameCalculateMeasure() = default;
    // Null lists are a programming error; indexes outside it are skipped.
    void checkList(const ValuesAccordingSizes* measures) const;

    short m_count = 0;
    short m_first = 0;
    QList<double> m_ratios;
};

// The change in proportion to each frame's share of the link's measure.
class CDbCalculateNewMeasureProportional : public CDbFrameCalculateMeasure
{
public:
    CDbCalculateNewMeasureProportional(const ValuesAccordingSizes& newValues, const ValuesAccordingSizes& oldValues,
                                       eModifyLevelActionType type);
    virtual ~CDbCalculateNewMeasureProportional() = default;
    void calculateNewMeasure(const FrameFrame& frame, ValuesAccordingSizes* measures) override;
};

// Equal parts; a frame of a characteristic-3 centre takes two.
class CDbFrameCalculateMeasureEqual : public CDbFrameCalculateMeasure
{
public:
    CDbFrameCalculateMeasureEqual(const FrameLink& link, const ValuesAccordingSizes& newValues,
                                  const ValuesAccordingSizes& oldValues, eModifyLevelActionType type);
    virtual ~CDbFrameCalculateMeasureEqual() = default;
    void calculateNewMeasure(const FrameFrame& frame, ValuesAccordingSizes* measures) override;
};

// In proportion to the frames' ratio fields.
class CDbFrameCalculateMeasureFixed : public CDbFrameCalculateMeasure
{
public:
    CDbFrameCalculateMeasureFixed(const FrameLink& link, const ValuesAccordingSizes& newValues,
                                  const ValuesAccordingSizes& oldValues, eModifyLevelActionType type);
    virtual ~CDbFrameCalculateMeasureFixed() = default;
    void calculateNewMeasure(const FrameFrame& frame, ValuesAccordingSizes* measures) override;
};

// Picks the strategy by the link's type and owns it.
class CDbFrameModifyMeasure
{
public:
    CDbFrameModifyMeasure(const FrameLink& link, const ValuesAccordingSizes& newValues,
                          const ValuesAccordingSizes& oldValues, eModifyLevelActionType type);
    ~CDbFrameModifyMeasure();
    CDbFrameModifyMeasure(const CDbFrameModifyMeasure&) = delete;
    CDbFrameModifyMeasure& operator=(const CDbFrameModifyMeasure&) = delete;

    void calculateNewMeasure(const FrameFrame& frame, ValuesAccordingSizes* measures);

private:
    CDbFrameCalculateMeasure* m_strategy = nullptr;
    int m_kind = 0;
};

double getSumRatiosOfLine(const FrameLink& link, bool equal);

} // namespace ZanSystem
