#pragma once

#include "ZanLocale.h"
#include "ZanValidatorBase.h"

#include <QPair>
#include <QString>

#include <climits>

namespace ZanSystem {

// A validator of numbers typed in the user's format, read and written by
// two operations of ZanLocale. It never refuses typing: the range is only
// reported (validAndInRange), and the dialogs word their messages from it.
// Low and High are kept for the instances' names; the range is the
// validator's own minimum and maximum.
template <ZanParseResult (ZanLocale::*Parse)(const QString&) const,
          QString (ZanLocale::*Format)(double, int) const, int Low, int High>
class ZanValidator : public ZanValidatorBase
{
public:
    static constexpr double kTolerance = 1e-12; // range ends are this generous
    static constexpr int kFormatOptions = ZanLocale::TrimZeros;

    ZanValidator(double minimum, double maximum, bool allowEmpty = false, QObject* parent = nullptr)
        : ZanValidatorBase(parent), m_allowEmpty(allowEmpty), m_minimum(minimum), m_maximum(maximum)
    {
    }

    bool allowEmpty() const { return m_allowEmpty; }
    void setAllowEmpty(bool allow) { m_allowEmpty = allow; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    void setRange(double minimum, double maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }

    State validate(QString& input, int&) const override
    {
        const QString text = input.trimmed();
        if (text.isEmpty())
            return m_allowEmpty ? Acceptable : Intermediate;
        return parse(text).succeeded() ? Acceptable : Intermediate;
    }

    // Replaces the text by the longest beginning that reads, formatted.
    void fixup(QString& input) const override
    {
        QString text = input.trimmed();
        while (!text.isEmpty()) {
            const ZanParseResult r = parse(text);
            if (r.succeeded()) {
                input = format(r.value);
                return;
            }
            text.chop(1);
        }
    }

    QPair<bool, bool> validAndInRange(const QString& input) const override
    {
        const QString text = input.trimmed();
        if (text.isEmpty())
            return qMakePair(m_allowEmpty, m_allowEmpty);
        const ZanParseResult r = parse(text);
        if (!r.succeeded())
            return qMakePair(false, false);
        return qMakePair(true, m_minimum - kTolerance <= r.value && r.value <= m_maximum + kTolerance);
    }

    QPair<QString, QString> valueRangeStr() const override
    {
        return qMakePair(format(m_minimum), format(m_maximum));
    }

    QPair<double, double> valueRange() const override { return qMakePair(m_minimum, m_maximum); }

private:
    ZanParseResult parse(const QString& text) const { return (ZanLocale(locale()).*Parse)(text); }
    QString format(double value) const { return (ZanLocale(locale()).*Format)(value, kFormatOptions); }

    bool m_allowEmpty;
    double m_minimum;
    double m_maximum;
};

// Plain numbers, and lengths in the user's unit (values in cm).
using ZanNumberValidator = ZanValidator<&ZanLocale::parseExpression, &ZanLocale::formatNumber, INT_MIN, INT_MAX>;
using ZanLengthValidator = ZanValidator<&ZanLocale::parseLength, &ZanLocale::formatLength, INT_MIN, INT_MAX>;

} // namespace ZanSystem
