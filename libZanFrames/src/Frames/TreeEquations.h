#pragma once

#include "Evaluation.h"

#include "QListEx.h"

#include <QSet>
#include <QString>

class XJsonObject;

namespace ZanSystem {

class BaseFrame;
class ElementEquation;
class FrameSet;

// A parsed formula: the root of its tree.
class TreeEquations
{
public:
    TreeEquations();
    TreeEquations(const TreeEquations& other);
    ~TreeEquations();
    TreeEquations& operator=(const TreeEquations&) = delete;

    // Null when the text is refused; the caller owns the result.
    static TreeEquations* parse(const QString& text, FrameSet* set, bool determineUnits);

    ElementEquation* root() const { return m_root; }

    QString toString() const;
    double evaluate(short size);
    bool verifierImplicitUnits();
    void determineImplicitUnits();
    bool mentions(BaseFrame* element);
    bool setAdapter(FrameSet* set);
    void addReferencesInLists(QListEx<BaseFrame*>& measures, QListEx<BaseFrame*>& measuresExcluded,
                              QListEx<BaseFrame*>& levels, QListEx<BaseFrame*>& levelsExcluded);
    void addReferencesInList(QListEx<BaseFrame*>& elements);
    void addEvaluationsInList(QListEx<Evaluation>& evaluations);
    bool fullyDefinedFormula();

    XJsonObject toJson() const;
    void fromJson(const XJsonObject& json, FrameSet* set);

private:
    explicit TreeEquations(ElementEquation* root);
    static bool fullyDefined(TreeEquations* formula, QSet<const TreeEquations*>& onPath,
                             QSet<const TreeEquations*>& defined);
    // False when a constant has no finite text in some unit.
    bool constantsFitEveryUnit() const;

    ElementEquation* m_root;
};

} // namespace ZanSystem
