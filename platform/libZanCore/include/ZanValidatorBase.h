#pragma once

#include <QPair>
#include <QString>
#include <QValidator>

namespace ZanSystem {

// Validator of numbers and lengths typed by the user.
class ZanValidatorBase : public QValidator
{
    Q_OBJECT
public:
    // A tiny positive lower limit for values that must not be zero.
    static constexpr double kTinyNonNull = 1e-9;

    explicit ZanValidatorBase(QObject* parent = nullptr) : QValidator(parent) {}
    ~ZanValidatorBase() override = default;

    State validate(QString& input, int& pos) const override = 0;
    void fixup(QString& input) const override { QValidator::fixup(input); }

    // (the text is a valid number, its value lies in the range)
    virtual QPair<bool, bool> validAndInRange(const QString& text) const = 0;
    // The lower and upper bound as they are shown to the user.
    virtual QPair<QString, QString> valueRangeStr() const = 0;
    // (bottom, top)
    virtual QPair<double, double> valueRange() const = 0;
};

} // namespace ZanSystem
