#pragma once

#include "Evaluation.h"
#include "FramesTypes.h"

#include "QListEx.h"

#include <QString>

class XJsonObject;

namespace ZanSystem {

class BaseFrame;
class FrameSet;

// One node of a formula tree; owns its two operands.
class ElementEquation
{
public:
    ElementEquation() = default;
    ~ElementEquation();
    ElementEquation(const ElementEquation&) = delete;
    ElementEquation& operator=(const ElementEquation&) = delete;

    ElementEquation* left() const { return m_left; }
    ElementEquation* right() const { return m_right; }
    // Takes ownership of the operand; the previous one is deleted.
    void setLeft(ElementEquation* node);
    void setRight(ElementEquation* node);
    ElementEquation* takeLeft();
    ElementEquation* takeRight();

    ElemContent contents() const { return m_contents; }
    void setContents(ElemContent contents) { m_contents = contents; }
    double value() const { return m_value; }
    void setValue(double value) { m_value = value; }
    BaseFrame* element() const { return m_element; }
    void setElement(BaseFrame* element) { m_element = element; }
    eImplicitUnite implicitUnit() const { return m_unit; }
    void setImplicitUnitField(eImplicitUnite unit) { m_unit = unit; }
    const QString& symbolName() const { return m_symbolName; }
    void setSymbolName(const QString& name) { m_symbolName = name; }
    // The referred element's full name; for a name the set did not know,
    // the name as it was typed, so that the formula is written with it.
    QString referenceName() const;

    void deepCopy(ElementEquation*& target) const;
    QString toString() const;
    double evaluate(short size);
    eImplicitUnite evaluationImplicitUnit(eImplicitUnite unit) const;
    void setImplicitUnit(eImplicitUnite unit);
    void determineImplicitUnit(eImplicitUnite unit);
    bool mentionsElement(BaseFrame* element) const;
    bool setAdapter(FrameSet* set);
    void addedReferencesInLists(QListEx<BaseFrame*>& measures, QListEx<BaseFrame*>& measuresExcluded,
                                QListEx<BaseFrame*>& levels, QListEx<BaseFrame*>& levelsExcluded) const;
    void addedReferencesInList(QListEx<BaseFrame*>& elements) const;
    void addsEvaluationsInList(QListEx<Evaluation>& evaluations) const;

    XJsonObject toJson() const;
    void fromJson(const XJsonObject& json, FrameSet* set);

private:
    // Calls visit(kind, element) for each measure and level node that has an
    // element, left operand before right; a bare name is an invalid operation.
    template <class Visit>
    void forEachReference(const Visit& visit) const;
    bool isBinary() const { return m_contents >= ContentAddition && m_contents <= ContentDivision; }

    ElementEquation* m_left = nullptr;
    ElementEquation* m_right = nullptr;
    ElemContent m_contents = ContentEmpty;
    double m_value = 0.0;
    BaseFrame* m_element = nullptr;
    eImplicitUnite m_unit = UnitNone;
    QString m_symbolName;
};

} // namespace ZanSystem
