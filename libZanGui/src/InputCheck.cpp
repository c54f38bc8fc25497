/*
 * Finds the first line edit below a root whose number is not acceptable and supplies the message
 * to show for it. firstInvalidEdit walks the edits in the depth-first order that lineEdits yields
 * and hands each candidate's text and validator to isValidNumber. That method tests the syntax
 * first and the range second, and writes the message just when it returns false. Nothing is kept
 * between calls.
 */
#include "InputCheck.h"

#include "ZanLocale.h"
#include "ZanValidatorBase.h"

#include <cmath>

namespace ZanSystem {

namespace {

// The tolerance is absolute. Near 2147483647 neighbouring doubles lie about 2.4e-7 apart, so there
// the test amounts to exact equality.
bool sameBound(double a, double b)
{
    return std::fabs(a - b) <= InputCheck::kRangeTolerance;
}

void collect(const QObject* parent, QList<QLineEdit*>& edits)
{
    for (QObject* child : parent->children()) {
        if (QLineEdit* edit = qobject_cast<QLineEdit*>(child))
            edits.append(edit);
        collect(child, edits);
    }
}

} // namespace

QList<QLineEdit*> InputCheck::lineEdits(const QObject* root)
{
    QList<QLineEdit*> edits;
    collect(root, edits);
    return edits;
}

bool InputCheck::isValidNumber(const QString& text, const ZanValidatorBase& validator, QString& message,
                               const Messages& messages, bool rejectGroupSeparators)
{
    const QPair<bool, bool> check = validator.validAndInRange(text);
    bool valid = check.first;
    if (valid && rejectGroupSeparators) {
        // The validator may have taken a text that the locale's options refuse. Where the
        // separator is a comma, "1,000" fails here.
        const ZanLocale locale;
        if ((locale.numberOptions() & QLocale::RejectGroupSeparator) && text.contains(locale.groupSeparator()))
            valid = false;
    }
    if (!valid) {
        message = messages.notValid;
        return false;
    }
    if (check.second)
        return true;
    const QPair<double, double> range = validator.valueRange();
    // A range from 0 to kRangeTop counts as having no real upper limit, so the message speaks of
    // the sign alone. A range such as 1 to 10 falls through to the message that names both bounds.
    if (sameBound(range.first, 0.0) && sameBound(range.second, kRangeTop)) {
        message = messages.negative;
    } else if (sameBound(range.first, ZanValidatorBase::kTinyNonNull) && sameBound(range.second, kRangeTop)) {
        message = messages.nullOrNegative;
    } else {
        const QPair<QString, QString> bounds = validator.valueRangeStr();
        message = messages.outOfRange.arg(bounds.first, bounds.second);
    }
    return false;
}

QLineEdit* InputCheck::firstInvalidEdit(const QObject* root, QString& message, const Messages& messages,
                                        bool rejectGroupSeparators)
{
    for (QLineEdit* edit : lineEdits(root)) {
        if (!edit->isVisible() || !edit->isEnabled())
            continue;
        const ZanValidatorBase* validator = qobject_cast<const ZanValidatorBase*>(edit->validator());
        if (!validator)
            continue;
        if (!isValidNumber(edit->text(), *validator, message, messages, rejectGroupSeparators))
            return edit;
    }
    return nullptr;
}

} // namespace ZanSystem
