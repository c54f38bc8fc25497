/*
 * Checks a dialog's number fields and points the user to the first bad one. accept() runs
 * validateInputs(), which asks the virtual doValidateInputs() for that edit; markInvalid() then
 * focuses it and shows the message as a tool tip, which onInvalidValueEdited() takes away at the
 * next typed change. validateInput() does the same for a single edit, and the number tests
 * themselves are delegated to InputCheck.
 */
#include "ZanDialog.h"

#include "InputCheck.h"

#include "DialogState.h"
#include "ZanValidatorBase.h"

#include <QColor>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QToolTip>

namespace ZanSystem {

namespace {

const QColor kDimensionColor(183, 57, 215, 255);
const double kDimensionPenWidth = 2.0; // px
const double kDimensionEndMark = 6.0;  // px, half height of an end mark
const double kDimensionArrow = 3.0;    // px, length and half height of an arrow head

InputCheck::Messages messages()
{
    return {ZanDialog::tr("This is not a valid number."), ZanDialog::tr("This value cannot be negative."),
            ZanDialog::tr("This value cannot be null or negative."),
            ZanDialog::tr("This value is out of expected range (%1 to %2).")};
}

} // namespace

ZanDialog::ZanDialog(QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_rememberState(false)
{
    setCursor(Qt::ArrowCursor);
}

ZanDialog::~ZanDialog() = default;

void ZanDialog::accept()
{
    // Bad input keeps the dialog open and nothing is stored; the state is saved before the base
    // class closes the dialog.
    if (!validateInputs())
        return;
    if (m_rememberState)
        DialogState::instance()->saveState(*this, false);
    QDialog::accept();
}

QLineEdit* ZanDialog::doValidateInputs(QString& message)
{
    return InputCheck::firstInvalidEdit(this, message, messages(), true);
}

void ZanDialog::connectModifiedSignals()
{
    InputCheck::connectModified(this, this, &ZanDialog::valueChanged);
}

bool ZanDialog::isValidNumber(const QString& text, const ZanValidatorBase& validator, QString& message) const
{
    return InputCheck::isValidNumber(text, validator, message, messages(), true);
}

void ZanDialog::loadPreviousState()
{
    DialogState::instance()->restorePreviousState(*this);
    m_rememberState = true;
}

void ZanDialog::drawLinearDim(QPainter& painter, int length)
{
    if (length <= 0)
        return;
    // For length 50 the end marks stand at x = 0 and x = 50, from y = -6 to 6, and the arrow heads
    // reach inward to x = 3 and x = 47.
    const double n = length;
    const double e = kDimensionEndMark;
    const double a = kDimensionArrow;
    painter.save();
    QPen pen = painter.pen();
    pen.setColor(kDimensionColor);
    pen.setWidthF(kDimensionPenWidth);
    painter.setPen(pen);
    painter.drawLine(QPointF(0, e), QPointF(0, -e));
    painter.drawLine(QPointF(0, 0), QPointF(a, a));
    painter.drawLine(QPointF(0, 0), QPointF(a, -a));
    painter.drawLine(QPointF(0, 0), QPointF(n, 0));
    painter.drawLine(QPointF(n - a, -a), QPointF(n, 0));
    painter.drawLine(QPointF(n - a, a), QPointF(n, 0));
    painter.drawLine(QPointF(n, e), QPointF(n, -e));
    painter.restore();
}

bool ZanDialog::validateInputs()
{
    QString message;
    QLineEdit* edit = doValidateInputs(message);
    if (!edit)
        return true;
    markInvalid(edit, message);
    return false;
}

bool ZanDialog::validateInput(QLineEdit* edit, const ZanValidatorBase* validator)
{
    if (!edit)
        return true;
    // A validator passed in goes before the edit's own. With neither, or with an edit that is
    // hidden or disabled, there is nothing to check and the input counts as valid.
    if (!validator)
        validator = qobject_cast<const ZanValidatorBase*>(edit->validator());
    if (!validator || !edit->isVisible() || !edit->isEnabled())
        return true;
    QString message;
    if (isValidNumber(edit->text(), *validator, message))
        return true;
    markInvalid(edit, message);
    return false;
}

bool ZanDialog::validateInput(QLineEdit* edit)
{
    return validateInput(edit, nullptr);
}

void ZanDialog::onInvalidValueEdited()
{
    // An empty text hides the tool tip. The disconnect lets this run once for each marking.
    QToolTip::showText(QPoint(0, 0), QString(), nullptr);
    if (QLineEdit* edit = qobject_cast<QLineEdit*>(sender()))
        disconnect(edit, &QLineEdit::textEdited, this, &ZanDialog::onInvalidValueEdited);
}

void ZanDialog::markInvalid(QLineEdit* edit, const QString& message)
{
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    // The unique connection keeps a second failed check from connecting the slot twice; textEdited
    // comes from user edits only, not from setText().
    connect(edit, &QLineEdit::textEdited, this, &ZanDialog::onInvalidValueEdited, Qt::UniqueConnection);
    QToolTip::showText(edit->mapToGlobal(QPoint(0, 0)), message, edit);
}

} // namespace ZanSystem
