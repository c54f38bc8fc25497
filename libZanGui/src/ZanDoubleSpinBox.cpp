/*
 * Lets ZanLocale do the conversion between text and number in both directions, as a length or as a
 * percentage. Any typed text is accepted by validate(), so its meaning is settled in
 * valueFromText().
 */
#include "ZanDoubleSpinBox.h"

#include "ZanLocale.h"

namespace ZanSystem {

namespace {
const QString kPercentSuffix = QStringLiteral("%");
const int kFormatOptions = ZanLocale::TrimZeros;
} // namespace

ZanDoubleSpinBox::ZanDoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {}

QValidator::State ZanDoubleSpinBox::validate(QString&, int&) const
{
    return QValidator::Acceptable;
}

double ZanDoubleSpinBox::valueFromText(const QString& text) const
{
    const ZanLocale locale;
    return isPercentage() ? locale.parsePercentage(text).value : locale.parseLength(text).value;
}

QString ZanDoubleSpinBox::textFromValue(double value) const
{
    const ZanLocale locale;
    if (!isPercentage())
        return locale.formatLength(value, kFormatOptions);
    QString text = locale.formatPercentage(value, kFormatOptions);
    // The spin box adds its suffix itself, so a "%" left here would show twice.
    text.remove(kPercentSuffix, Qt::CaseSensitive);
    return text;
}

bool ZanDoubleSpinBox::isPercentage() const
{
    return suffix() == kPercentSuffix;
}

} // namespace ZanSystem
