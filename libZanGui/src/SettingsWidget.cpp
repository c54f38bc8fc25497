/*
 * Gives settings pages their shared checks of numeric input and their modified signal by passing
 * the page and its translated messages to InputCheck.
 */
#include "SettingsWidget.h"

#include "InputCheck.h"

#include "ZanLocale.h"
#include "ZanValidatorBase.h"

namespace ZanSystem {

namespace {

// Built anew on each call, so the texts follow the language in use at that moment. %1 and %2 stay
// in the range message as places for the limits.
InputCheck::Messages messages()
{
    return {SettingsWidget::tr("This is not a valid number."), SettingsWidget::tr("This value cannot be negative."),
            SettingsWidget::tr("This value cannot be null or negative."),
            SettingsWidget::tr("This value is out of expected range (%1 to %2).")};
}

} // namespace

SettingsWidget::SettingsWidget(QWidget* parent) : QWidget(parent) {}

SettingsWidget::~SettingsWidget() = default;

QLineEdit* SettingsWidget::validateInputs(QString& message)
{
    return InputCheck::firstInvalidEdit(this, message, messages(), false);
}

// Does nothing by default, so a page without lengths need not override it.
void SettingsWidget::updateUnit(const LengthUnit&, const LengthUnit&) {}

void SettingsWidget::connectModifiedSignals()
{
    InputCheck::connectModified(this, this, &SettingsWidget::modified);
}

bool SettingsWidget::isValidNumber(const QString& text, const ZanValidatorBase& validator, QString& message) const
{
    return InputCheck::isValidNumber(text, validator, message, messages(), false);
}

} // namespace ZanSystem
