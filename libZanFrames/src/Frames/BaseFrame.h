/*
 * Declares the abstract base for the elements of a frame set: a name, a pointer back to the set,
 * and a wide virtual interface for formulas, evaluation, and changes of measures and levels. A
 * concrete element must supply five methods: both JSON ones, elementType, canBeDestroyedInBatch
 * and skeletonElementPointedAtUs. Single values go by a size number, while whole runs of sizes go
 * in a QListEx or a ValuesAccordingSizes. Evaluated numbers come back through reference
 * parameters, beside a bool result. The protected helpers are building blocks for the overrides in
 * derived elements.
 */
#pragma once

#include "Evaluation.h"
#include "FramesTypes.h"
#include "ValuesAccordingSizes.h"

#include "QListEx.h"

#include <QString>

#include <functional>

// Has to stay outside ZanSystem: declared inside, it would name a different class from the global
// XJsonObject.
class XJsonObject;

namespace ZanSystem {

// Declarations are enough here because these classes appear only as pointers or references. Code
// that calls into them needs their full headers.
class CDbGroupObject;
class CDbPointZAN;
class ControlBase;
class ControlSkeleton;
class Document;
class FrameSet;
class GabaritObject;
class GradationData;
class TreeEquations;

// A named grading element of a frame set.
class BaseFrame
{
public:
    explicit BaseFrame(const QString& name);

    virtual XJsonObject toJson() const = 0;
    virtual void fromJson(const XJsonObject& json) = 0;
    // Virtual, so that deleting an element through a BaseFrame pointer also runs the derived
    // destructor.
    virtual ~BaseFrame();
    virtual int elementType() = 0;
    virtual QString fullName() const;
    virtual FrameSet* getFrameSet() const;
    virtual ValuesAccordingSizes* getMeasureBySizes();
    virtual ValuesAccordingSizes* getLevelBySizes();
    // One measure and one level, each passed by pointer. A derived class that overrides just one
    // of the two applyValues overloads hides the other for calls through its own type, unless it
    // adds a using declaration.
    virtual bool applyValues(const double* measure, const double* level, bool* refused);
    virtual bool applyValues(const QListEx<double>* measures, const QListEx<double>* levels, bool* refused);
    virtual bool measurementFormulaAvailable();
    virtual bool formulaLevelAvailable();
    virtual bool aFormulaImplicitMeasures();
    virtual bool aFormulaImplicitLevel();
    virtual TreeEquations* measurementFormula();
    virtual TreeEquations* formulaLevel();
    virtual TreeEquations* formulaSpec();
    virtual void setFormulaMeasurement(TreeEquations* formula);
    virtual void setFormulaLevel(TreeEquations* formula);
    virtual void setFormulaSpec(TreeEquations* formula);
    virtual bool adjustFramesSameLevel(eFrameReevaluate mode);
    virtual bool evaluateMeasurement(short size, double& out);
    virtual bool evaluateMeasurementObject(short size, double& out);
    virtual bool evaluateMeasurementFormula(short size, double& out);
    virtual bool evaluateMeasures(const GradationData* gradation, QListEx<double>& out);
    virtual bool evaluateMeasuresObject(const GradationData* gradation, QListEx<double>& out);
    // Unlike the two list methods above, this one is given no gradation, so the sizes must come
    // from the list passed in or from the element itself. The list is therefore input as well as
    // output.
    virtual bool evaluateMeasuresFormula(QListEx<double>& inout);
    virtual bool evaluateLevel(short size, double& out);
    virtual bool evaluateLevelObject(short size, double& out);
    virtual bool evaluateLevelFormula(short size, double& out);
    virtual bool evaluateLevels(const GradationData* gradation, QListEx<double>& out);
    virtual bool evaluateLevelsObject(const GradationData* gradation, QListEx<double>& out);
    virtual bool evaluateLevelsFormula(QListEx<double>& inout);
    virtual ControlBase* objectControlCorresponding();
    virtual ControlBase* objectControlCorrespondingOfGroup(CDbGroupObject* piece);
    virtual bool reevaluate(eFrameReevaluate mode);
    virtual bool reevaluateUnder(BaseFrame* element, eFrameReevaluate mode);
    virtual bool reevaluateElement(eEvaluationType type, eFrameReevaluate mode);
    virtual bool applyMeasuresLevels(ValuesAccordingSizes& measures, ValuesAccordingSizes& levels,
                                     const GradationData* gradation, eModifyLevelActionType type);
    virtual bool applyMeasures(ValuesAccordingSizes& measures, const GradationData* gradation,
                               eModifyLevelActionType type);
    virtual bool applyLevels(ValuesAccordingSizes& levels, const GradationData* gradation,
                             eModifyLevelActionType type);
    virtual bool isDefinedInDocument();
    virtual bool canBeDestroyed(bool ask);
    // Takes no `ask` flag, unlike canBeDestroyed, and has no default, so each concrete element
    // decides for itself.
    virtual bool canBeDestroyedInBatch() = 0;
    virtual void addEvaluationUsedInMeasurement(QListEx<Evaluation>& list);
    virtual void addEvaluationUsedInLevel(QListEx<Evaluation>& list);
    virtual void addReferencesImplicitInMeasuresList(QListEx<BaseFrame*>& list, QListEx<BaseFrame*>& excluded);
    virtual void addReferencesImplicitInLevelList(QListEx<BaseFrame*>& list, QListEx<BaseFrame*>& excluded);
    // Both lists come by value, unlike in the two methods above, so changes to them here do not
    // reach the caller. An override must keep the by-value parameters, or it becomes a separate
    // overload.
    virtual bool containsImplicitReferences(QListEx<BaseFrame*> a, QListEx<BaseFrame*> b);
    virtual bool influenceGeometrically(BaseFrame* other);
    virtual ControlBase* skeletonElementPointedAtUs(ControlSkeleton* skeleton) = 0;

    // Refers to the stored member, so the reference is good only while the element lives, and it
    // shows a later setName.
    const QString& name() const { return m_name; }
    // Stores the text as given: an empty or duplicate name is not turned down at this point.
    void setName(const QString& name) { m_name = name; }
    // Reads the field directly, whereas getFrameSet is virtual and a derived element can answer it
    // in another way.
    FrameSet* frameSet() const { return m_frameSet; }
    // Only stores the pointer. It does not enter the element in the new set or take it out of the
    // previous one.
    void setFrameSet(FrameSet* set) { m_frameSet = set; }

    Document* document() const;
    // `slot` is a reference to a pointer, so the caller's own formula field can be replaced, not
    // just the tree it points to.
    void setFormula(TreeEquations*& slot, TreeEquations* formula);
    void adapterFormulaInSet(FrameSet* set);
    bool aFormulaWhichStates(BaseFrame* other);
    bool formulaMeasureFullyDefined();
    bool formulaLevelFullyDefined();
    bool containsVector(const CDbPointZAN* point);
    CDbGroupObject* groupCorrespondent();
    GabaritObject* gabaritCorrespondent();
    bool isInGroupSelects();
    // The medium size is in neither count, as in adjustValuesAccordingSizeToNest below: with 2
    // smaller and 3 larger sizes, a fitted list has 2 + 1 + 3 = 6 values and its medium is at
    // index 2.
    void adjustMeasuresLevelsAccordingSizesNest(short smallCount, short largeCount);
    // Gives the value of one size, in spite of the plural name.
    double getMeasures(short size);
    double getLevel(short size);
    void setMeasures(short size, double value);
    void setLevel(short size, double value);

    // Evaluation order and propagation.
    void reevaluateElementObject(eEvaluationType type);
    static bool confirmChangesInFrames(BaseFrame* element, eAccordingToReevaluate kind, BaseFrame* other,
                                       bool frameViewActive, bool* asked);
    // The formula is an argument, so a candidate can be tested before setFormulaMeasurement stores
    // it.
    bool formulaMeasurementIsRecursive(TreeEquations* formula);
    bool formulaLevelIsRecursive(TreeEquations* formula);
    bool isMentionedInTheSetFormula(FrameSet* set, bool ask);
    bool isMentionedByElementDefined();
    void evaluationInfluencesGeometrically(QListEx<Evaluation>& list);
    void evaluationsInfluencedGeometrically(QListEx<Evaluation>& list);

protected:
    const GradationData* gradation() const;
    // The user is told that the formula defining this element is gone.
    static void tellFormulaPurged(BaseFrame* element);
    static void showError(const QString& text);
    // A level change past a neighbour: the flag behind `refused` is set and
    // the user told. Always false.
    static bool refuseLevels(bool* refused);
    // The formula's evaluations, or without one each of `implicit` once.
    static void addEvaluationsUsed(QListEx<Evaluation>& list, TreeEquations* formula,
                                   const QList<BaseFrame*>& implicit, eEvaluationType type);
    // Each of `references` not excluded, once.
    static void addReferencesOnce(QListEx<BaseFrame*>& list, const QListEx<BaseFrame*>& excluded,
                                  const QList<BaseFrame*>& references);
    // Copies of the stored lists taking the given whole lists where given.
    static void listsOverStored(const ValuesAccordingSizes& measures, const ValuesAccordingSizes& levels,
                                const QListEx<double>* newMeasures, const QListEx<double>* newLevels,
                                ValuesAccordingSizes& measuresOut, ValuesAccordingSizes& levelsOut);
    // Segments and links: defined elements, and those a formula names, stay.
    bool canBeDestroyedUnlessMentioned(bool ask);
    // Has the same shape as the pure canBeDestroyedInBatch, so an override can simply return its
    // result.
    bool canBeDestroyedInBatchUnlessMentioned();
    // Specs and charts: their values recomputed for the document's sizes,
    // stored only in mode 1.
    bool reevaluateOwnValues(ValuesAccordingSizes& values, eFrameReevaluate mode,
                             const std::function<bool(short, double&)>& evaluate);
    // Reads from the element's control, when it has one.
    template <class Control, class Read>
    static bool readControl(Control* control, Read read)
    {
        // A null control is an ordinary case answered by false, so the result of a lookup can be
        // passed in untested.
        if (!control)
            return false;
        // Runs at most once and gets the control by its own type, without a cast. Its result is
        // ignored: true means that there was a control to read, so `read` has to hand values out
        // through its captures.
        read(*control);
        return true;
    }
    // True without formula, else when every element it names is defined.
    static bool referencesDefined(TreeEquations* formula);

private:
    bool formulaIsRecursive(TreeEquations* formula, bool level);

    QString m_name;
    // Starts null, and the constructor is given only a name, so code that goes through frameSet()
    // must allow for an element without a set.
    FrameSet* m_frameSet = nullptr;
};

// Fits a per-size list to `smallCount` sizes below and `largeCount` above the medium.
void adjustValuesAccordingSizeToNest(ValuesAccordingSizes* vas, short smallCount, short largeCount);

} // namespace ZanSystem
