#pragma once

#include <QDoubleSpinBox>

namespace ZanSystem {

// Shows and reads a length in the user's unit, or a percentage when the
// suffix is "%"; the mode is read from the suffix at every conversion.
class ZanDoubleSpinBox : public QDoubleSpinBox
{
public:
    explicit ZanDoubleSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

private:
    bool isPercentage() const;
};

} // namespace ZanSystem
