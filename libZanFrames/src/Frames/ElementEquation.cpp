/*
 * Implements one node of a formula tree: a number, the measure or level of an element, a pair of
 * parentheses or one of the four operations. A node owns its operands, and parentheses use only
 * the left one. The tree can be written as text, evaluated for a size and searched for the
 * elements it reads. Units are handled apart from evaluation: one pass only works out the
 * resulting unit, while two others store units and turn plain numbers into centimetres, which
 * evaluate() then uses as they are. References point at elements of a frame set and can be bound
 * again by name.
 */
#include "ElementEquation.h"

#include "BaseFrame.h"
#include "FrameSet.h"
#include "FramesErrors.h"
#include "StoredFormulaText.h"

#include <QCoreApplication>

#include <cmath>

namespace ZanSystem {

namespace {

const char* const kSource = FramesSource::kEquations;

bool isSum(const ElementEquation* node)
{
    return node && (node->contents() == ContentAddition || node->contents() == ContentSubtraction);
}

bool isProduct(const ElementEquation* node)
{
    return node && (node->contents() == ContentMultiplication || node->contents() == ContentDivision);
}

QString enclosed(const QString& text)
{
    return QLatin1Char('(') + text + QLatin1Char(')');
}

// Sees only a bare number node; a zero inside parentheses or from a calculation is not recognised.
bool isLiteralZero(const ElementEquation* node)
{
    return node && node->contents() == ContentNumber && std::fabs(node->value()) <= FramesConstants::kTolerance;
}

// Keeps the order of first appearance. The search is linear.
template <typename T>
void appendOnce(QListEx<T>& list, const T& item)
{
    if (!list.contains(item))
        list.append(item);
}

} // namespace

// Deletes the whole subtree, since each operand does the same in turn.
ElementEquation::~ElementEquation()
{
    delete m_left;
    delete m_right;
}

// Takes ownership of the node and deletes the old operand, except when it is the same node. A node
// that lies inside the old operand must first be detached with takeLeft or takeRight, or it would
// be deleted here before being stored.
void ElementEquation::setLeft(ElementEquation* node)
{
    if (node != m_left)
        delete m_left;
    m_left = node;
}

void ElementEquation::setRight(ElementEquation* node)
{
    if (node != m_right)
        delete m_right;
    m_right = node;
}

// Hands the operand over to the caller, who must then delete it or place it elsewhere. Clearing
// the member keeps the destructor from deleting it too.
ElementEquation* ElementEquation::takeLeft()
{
    ElementEquation* node = m_left;
    m_left = nullptr;
    return node;
}

ElementEquation* ElementEquation::takeRight()
{
    ElementEquation* node = m_right;
    m_right = nullptr;
    return node;
}

// Fills an existing node, so target must not be null. Both operand copies are complete before
// target is touched, and its old operands are deleted by the setters. The element is shared with
// the copy, not duplicated.
void ElementEquation::deepCopy(ElementEquation*& target) const
{
    ElementEquation* left = nullptr;
    ElementEquation* right = nullptr;
    if (m_left) {
        left = new ElementEquation;
        m_left->deepCopy(left);
    }
    if (m_right) {
        right = new ElementEquation;
        m_right->deepCopy(right);
    }
    target->setLeft(left);
    target->setRight(right);
    target->m_contents = m_contents;
    target->m_value = m_value;
    target->m_element = m_element;
    target->m_unit = m_unit;
    // A reference the set could not resolve keeps its name in the copy.
    target->m_symbolName = m_symbolName;
}

// A bound element gives its current name, so the text follows a renaming; the stored name serves
// only while nothing is bound.
QString ElementEquation::referenceName() const
{
    return m_element ? m_element->fullName() : m_symbolName;
}

// Adds brackets only where the tree would otherwise read differently. A parentheses node brings
// its own and counts neither as sum nor as product, so nothing is bracketed twice.
QString ElementEquation::toString() const
{
    switch (m_contents) {
    case ContentNumber:
        // No text holds "inf" or "nan": such a constant is refused where it
        // is typed or read.
        FRAMES_CHECK(StoredFormulaText::fitsEveryUnit(m_value, m_unit == UnitLength), kSource);
        return StoredFormulaText::constantText(m_value, m_unit == UnitLength);
    case ContentMeasure:
    case ContentLevel: {
        const QString keyword = m_contents == ContentMeasure
            ? QCoreApplication::translate("ZanSystem::Frames", "Measure")
            : QCoreApplication::translate("ZanSystem::Frames", "Level");
        return keyword + QLatin1Char('(') + referenceName() + QLatin1Char(')');
    }
    case ContentParentheses:
        FRAMES_CHECK(m_left, kSource);
        return enclosed(m_left->toString());
    case ContentAddition:
    case ContentSubtraction:
    case ContentMultiplication:
    case ContentDivision: {
        FRAMES_CHECK(m_left && m_right, kSource);
        QString left = m_left->toString();
        QString right = m_right->toString();
        const char* op = " + ";
        if (m_contents == ContentSubtraction) {
            op = " - ";
            // Without brackets 5 - (3 + 2) would read 5 - 3 + 2, which is 4 instead of 0. An
            // addition needs none on its right.
            if (isSum(m_right))
                right = enclosed(right);
        } else if (m_contents == ContentMultiplication || m_contents == ContentDivision) {
            op = m_contents == ContentMultiplication ? " * " : " / ";
            // A sum binds less tightly than a product: (2 + 3) * 4 is 20, but 2 + 3 * 4 is 14.
            if (isSum(m_left))
                left = enclosed(left);
            // A divisor that is itself a product also needs brackets: 12 / (2 * 3) is 2, while 12
            // / 2 * 3 is 18.
            if (isSum(m_right) || (m_contents == ContentDivision && isProduct(m_right)))
                right = enclosed(right);
        }
        return left + QLatin1String(op) + right;
    }
    default:
        FRAMES_INVALID(kSource);
    }
}

// Works from the leaves up for one size, which matters only to measures and levels. An empty node
// has no value and is refused.
double ElementEquation::evaluate(short size)
{
    switch (m_contents) {
    case ContentNumber:
        return m_value;
    case ContentMeasure:
        // A name the set did not know reads as 0.0.
        return m_element ? m_element->getMeasures(size) : 0.0;
    case ContentLevel:
        return m_element ? m_element->getLevel(size) : 0.0;
    case ContentParentheses:
        FRAMES_CHECK(m_left, kSource);
        return m_left->evaluate(size);
    case ContentAddition:
    case ContentSubtraction:
    case ContentMultiplication: {
        FRAMES_CHECK(m_left && m_right, kSource);
        const double l = m_left->evaluate(size);
        const double r = m_right->evaluate(size);
        if (m_contents == ContentAddition)
            return l + r;
        if (m_contents == ContentSubtraction)
            return l - r;
        return l * r;
    }
    case ContentDivision: {
        FRAMES_CHECK(m_left && m_right, kSource);
        // The divisor comes first: if it is within tolerance of zero, the quotient is 0.0 and the
        // dividend is not evaluated. So 8 / (2 - 2) gives 0.0 rather than infinity.
        const double r = m_right->evaluate(size);
        if (std::fabs(r) <= FramesConstants::kTolerance)
            return 0.0;
        return m_left->evaluate(size) / r;
    }
    default:
        FRAMES_INVALID(kSource);
    }
}

// Works out which unit the formula would have if its free numbers took the given one, without
// changing the tree. UnitInvalid from any operand makes the whole formula invalid, as does an
// empty node or a missing operand.
eImplicitUnite ElementEquation::evaluationImplicitUnit(eImplicitUnite unit) const
{
    switch (m_contents) {
    case ContentNumber:
        return unit;
    case ContentMeasure:
    case ContentLevel:
        return UnitLength;
    case ContentParentheses:
        // The unit wanted outside is not passed in, so a number alone in parentheses counts as
        // having no unit.
        return m_left ? m_left->evaluationImplicitUnit(UnitNone) : UnitInvalid;
    case ContentAddition:
    case ContentSubtraction: {
        if (!m_left || !m_right)
            return UnitInvalid;
        const eImplicitUnite l = m_left->evaluationImplicitUnit(unit);
        const eImplicitUnite r = m_right->evaluationImplicitUnit(unit);
        if (l == UnitInvalid || r == UnitInvalid)
            return UnitInvalid;
        // In a mixed sum the plain number is taken for a length: Measure(A) + 3 is a length even
        // when no unit was asked for.
        return l == r ? l : UnitLength;
    }
    case ContentMultiplication: {
        if (!m_left || !m_right)
            return UnitInvalid;
        // Numbers in a product are plain factors whatever unit is wanted. So 2 * Measure(A) is a
        // length, and Measure(A) * Measure(B) is invalid because it would be an area.
        const eImplicitUnite l = m_left->evaluationImplicitUnit(UnitNone);
        const eImplicitUnite r = m_right->evaluationImplicitUnit(UnitNone);
        if (l == UnitInvalid || r == UnitInvalid)
            return UnitInvalid;
        if (l == UnitNone && r == UnitNone)
            return UnitNone;
        if (l == UnitLength && r == UnitLength)
            return UnitInvalid;
        return UnitLength;
    }
    case ContentDivision: {
        if (!m_left || !m_right)
            return UnitInvalid;
        const eImplicitUnite l = m_left->evaluationImplicitUnit(UnitNone);
        const eImplicitUnite r = m_right->evaluationImplicitUnit(UnitNone);
        // Nothing may be divided by a length: Measure(A) / 2 is a length, 2 / Measure(A) is
        // invalid.
        if (l == UnitInvalid || r == UnitInvalid || r == UnitLength)
            return UnitInvalid;
        if (isLiteralZero(m_right))
            return UnitInvalid;
        return l == UnitNone ? UnitNone : UnitLength;
    }
    default:
        return UnitInvalid;
    }
}

// Pushes a unit down into a tree whose units are already stored, converting numbers on the way.
// determineImplicitUnit uses it to raise the unitless side of a sum.
void ElementEquation::setImplicitUnit(eImplicitUnite unit)
{
    switch (m_contents) {
    case ContentNumber:
        // Converts only on the step to length, so that asking again does not scale twice. With
        // millimetres as length unit, 25 becomes 2.5 and stays 2.5 at the next call.
        if (unit == UnitLength && m_unit != UnitLength)
            m_value = StoredFormulaText::lengthUnit().toCentimeter(m_value);
        m_unit = unit;
        return;
    case ContentMeasure:
    case ContentLevel:
        // A measure or level is a length by nature and cannot be given another unit.
        if (unit != UnitLength)
            FRAMES_INVALID(kSource);
        m_unit = UnitLength;
        return;
    case ContentParentheses:
        FRAMES_CHECK(m_left, kSource);
        m_left->setImplicitUnit(unit);
        m_unit = unit;
        return;
    case ContentAddition:
    case ContentSubtraction:
        FRAMES_CHECK(m_left && m_right, kSource);
        if (m_left->m_unit != unit)
            m_left->setImplicitUnit(unit);
        if (m_right->m_unit != unit)
            m_right->setImplicitUnit(unit);
        m_unit = unit;
        return;
    case ContentMultiplication:
    case ContentDivision:
        FRAMES_CHECK(m_left && m_right, kSource);
        if (m_unit == UnitNone) {
            if (unit != UnitLength)
                return;
            // Only one operand may be converted, or the result would be scaled twice. With
            // millimetres, 2 * 30 becomes 2 * 3.0, which is 6 cm. A division converts its
            // dividend, which must have no unit yet: a ratio of two lengths cannot turn into a
            // length.
            if (m_contents == ContentMultiplication) {
                m_right->setImplicitUnit(UnitLength);
            } else {
                FRAMES_CHECK(m_left->m_unit == UnitNone, kSource);
                m_left->setImplicitUnit(UnitLength);
            }
            m_unit = UnitLength;
            return;
        }
        if (m_unit == UnitLength && unit == UnitLength)
            return;
        FRAMES_INVALID(kSource);
    default:
        FRAMES_INVALID(kSource);
    }
}

// Stores a unit in each node, operands first, and converts numbers that turn out to be lengths.
// The given unit reaches numbers through sums and parentheses, but not through products. An empty
// node is accepted and left as it is.
void ElementEquation::determineImplicitUnit(eImplicitUnite unit)
{
    switch (m_contents) {
    case ContentEmpty:
        return;
    case ContentNumber:
        if (unit == UnitLength && m_unit != UnitLength)
            m_value = StoredFormulaText::lengthUnit().toCentimeter(m_value);
        m_unit = unit;
        return;
    case ContentMeasure:
    case ContentLevel:
        m_unit = UnitLength;
        return;
    case ContentParentheses:
        FRAMES_CHECK(m_left, kSource);
        m_left->determineImplicitUnit(unit);
        m_unit = m_left->m_unit;
        return;
    case ContentAddition:
    case ContentSubtraction:
        FRAMES_CHECK(m_left && m_right, kSource);
        m_left->determineImplicitUnit(unit);
        m_right->determineImplicitUnit(unit);
        // When the sides differ, the one without unit is raised to a length. In Measure(A) + 5
        // with no unit asked for, the 5 is first left plain and then converted to centimetres.
        if (m_left->m_unit == m_right->m_unit) {
            m_unit = m_left->m_unit;
        } else {
            (m_left->m_unit == UnitNone ? m_left : m_right)->setImplicitUnit(UnitLength);
            m_unit = UnitLength;
        }
        return;
    case ContentMultiplication:
    case ContentDivision: {
        FRAMES_CHECK(m_left && m_right, kSource);
        // Operands are settled without a wanted unit, so that the 2 in 2 * Measure(A) stays a
        // factor and is not converted.
        m_left->determineImplicitUnit(UnitNone);
        m_right->determineImplicitUnit(UnitNone);
        const eImplicitUnite l = m_left->m_unit;
        const eImplicitUnite r = m_right->m_unit;
        if (m_contents == ContentMultiplication) {
            if (l == UnitNone && r == UnitNone)
                m_unit = UnitNone;
            else if (!(l == UnitLength && r == UnitLength))
                m_unit = UnitLength;
        } else {
            // Equal units cancel out, so a length divided by a length is a plain ratio.
            if (l == r)
                m_unit = UnitNone;
            else if (l == UnitLength && r == UnitNone)
                m_unit = UnitLength;
        }
        return;
    }
    default:
        FRAMES_INVALID(kSource);
    }
}

// Compares pointers, not names, so a reference known only by its stored name does not match an
// element of that name.
bool ElementEquation::mentionsElement(BaseFrame* element) const
{
    switch (m_contents) {
    case ContentNumber:
        return false;
    case ContentMeasure:
    case ContentLevel:
        return m_element == element;
    case ContentParentheses:
        FRAMES_CHECK(m_left, kSource);
        return m_left->mentionsElement(element);
    case ContentAddition:
    case ContentSubtraction:
    case ContentMultiplication:
    case ContentDivision:
        FRAMES_CHECK(m_left && m_right, kSource);
        return m_left->mentionsElement(element) || m_right->mentionsElement(element);
    default:
        FRAMES_INVALID(kSource);
    }
}

// Binds each reference to the element of the same name in another set. It stops at the first name
// that is empty or not found, so after false the references to the left may already be bound to
// the new set while the rest keep what they had.
bool ElementEquation::setAdapter(FrameSet* set)
{
    switch (m_contents) {
    case ContentNumber:
        return true;
    case ContentMeasure:
    case ContentLevel: {
        const QString name = referenceName();
        if (name.isEmpty() || !set)
            return false;
        BaseFrame* found = set->foundElementAccordingName(name, true);
        if (!found)
            return false;
        m_element = found;
        return true;
    }
    case ContentParentheses:
        FRAMES_CHECK(m_left, kSource);
        return m_left->setAdapter(set);
    case ContentAddition:
    case ContentSubtraction:
    case ContentMultiplication:
    case ContentDivision:
        FRAMES_CHECK(m_left && m_right, kSource);
        return m_left->setAdapter(set) && m_right->setAdapter(set);
    default:
        FRAMES_INVALID(kSource);
    }
}

// Calls visit for each bound reference from left to right, repeats included; unbound names are
// passed over. Dropping repeats is left to the callers.
template <class Visit>
void ElementEquation::forEachReference(const Visit& visit) const
{
    switch (m_contents) {
    case ContentNumber:
        return;
    case ContentMeasure:
    case ContentLevel:
        if (m_element)
            visit(m_contents, m_element);
        return;
    case ContentEmpty:
        FRAMES_INVALID(kSource);
    default:
        // Parentheses and the four operations end up here. The right operand is followed only for
        // operations.
        if (m_left)
            m_left->forEachReference(visit);
        if (m_right && isBinary())
            m_right->forEachReference(visit);
    }
}

// Measures and levels are gathered apart, so one element can be in both: Measure(A) + Level(A) +
// Measure(A) adds A once to each list. The excluded lists are only read, and each applies to its
// own kind.
void ElementEquation::addedReferencesInLists(QListEx<BaseFrame*>& measures, QListEx<BaseFrame*>& measuresExcluded,
                                             QListEx<BaseFrame*>& levels, QListEx<BaseFrame*>& levelsExcluded) const
{
    forEachReference([&](ElemContent kind, BaseFrame* element) {
        const bool measure = kind == ContentMeasure;
        if (!(measure ? measuresExcluded : levelsExcluded).contains(element))
            appendOnce(measure ? measures : levels, element);
    });
}

// Does not tell measures from levels: the same formula adds A only once. Elements already in the
// list are not added again.
void ElementEquation::addedReferencesInList(QListEx<BaseFrame*>& elements) const
{
    forEachReference([&](ElemContent, BaseFrame* element) { appendOnce(elements, element); });
}

// Records how each element is read along with the element; repeats are judged by the equality of
// Evaluation.
void ElementEquation::addsEvaluationsInList(QListEx<Evaluation>& evaluations) const
{
    forEachReference([&](ElemContent kind, BaseFrame* element) {
        appendOnce(evaluations, Evaluation(element, kind == ContentMeasure ? EvaluationMeasure : EvaluationLevel));
    });
}

} // namespace ZanSystem
