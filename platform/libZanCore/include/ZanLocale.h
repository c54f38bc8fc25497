#pragma once

#include <QLocale>
#include <QString>

namespace ZanSystem {

// A length unit: how many centimetres one unit holds, and its symbol.
struct LengthUnit
{
    double cmPerUnit;
    const char* symbol;

    static const LengthUnit centimeter;
    static const LengthUnit millimeter;
    static const LengthUnit inch;

    double fromCentimeter(double cm) const { return cm / cmPerUnit; }
    double toCentimeter(double value) const { return value * cmPerUnit; }

    bool operator==(const LengthUnit& o) const { return cmPerUnit == o.cmPerUnit; }
};

// Result of reading user input: `ok` when the whole text is a value,
// `intermediate` when it could still become one while typing. The two
// success flags: `wellFormed` (the whole text reads as an expression) and
// `ok` (its value is a finite number); `text` is the text read, trimmed.
struct ZanParseResult
{
    bool ok = false;
    bool intermediate = false;
    double value = 0.0;
    bool wellFormed = false;
    QString text;

    bool succeeded() const { return ok && wellFormed; }
};

// The user's number format and length unit.
class ZanLocale : public QLocale
{
public:
    enum FormatOption {
        NoOption = 0,
        WithUnit = 1,
        TrimZeros = 2
    };

    ZanLocale();
    explicit ZanLocale(const QLocale& locale);

    // Unit of lengths shown to the user (centimetres unless set otherwise).
    static const LengthUnit& userUnit();
    static void setUserUnit(const LengthUnit& unit);
    // The same process-wide unit, reached through any locale object.
    const LengthUnit& lengthUnit() const { return userUnit(); }
    void setLengthUnit(const LengthUnit& unit) { setUserUnit(unit); }
    // The units of the marker program's two axes; the stand-in has one unit for both.
    const LengthUnit& lengthUnitX() const { return userUnit(); }
    const LengthUnit& lengthUnitY() const { return userUnit(); }
    // Decimals of a default-constructed locale (2 unless set otherwise).
    static int userPrecision();
    static void setUserPrecision(int digits);

    bool unitInlined() const { return m_unitInlined; }
    void setUnitInlined(bool inlined) { m_unitInlined = inlined; }
    int precision() const { return m_precision; }
    void setPrecision(int digits) { m_precision = digits; }

    // An arithmetic expression (+ - * / and parentheses) in this locale's
    // numbers: its decimal point or a plain '.', its group separator where it
    // groups digits. What the format functions write reads back.
    ZanParseResult parseExpression(const QString& text) const;
    // An expression in the user's unit, optionally followed by a unit symbol; value in cm.
    ZanParseResult parseLength(const QString& text) const;
    ZanParseResult parseValue(const QString& text) const { return parseExpression(text); }
    // An expression in per cent, "%" optional; value as a factor (100 % is 1).
    ZanParseResult parsePercentage(const QString& text) const;

    // Without options: the fewest digits that read back to the same double
    // (no group separator); with options: the precision's digits, for display.
    QString formatNumber(double value, int options = NoOption) const;
    QString formatLength(double cm, int options = NoOption) const;
    // A factor as per cent, always with its "%" sign (1 is "100%").
    QString formatPercentage(double factor, int options = NoOption) const;
    QString formatValue(double value, const LengthUnit& unit, int options = NoOption) const;

private:
    // The precision's digits in this locale's form, trailing zeros dropped on TrimZeros.
    QString formatDisplayed(double value, int options) const;

    bool m_unitInlined = false;
    int m_precision;
};

} // namespace ZanSystem
