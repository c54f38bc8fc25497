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

    bool operator==(const LengthUnit& o) const { return cmPerUnit == o.cmPerUnit; }

    double toCentimeter(double value) const { return value * cmPerUnit; }
    double fromCentimeter(double cm) const { return cm / cmPerUnit; }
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

    bool unitInlined() const { return m_unitInlined; }
    void setUnitInlined(bool inlined) { m_unitInlined = inlined; }
    int precision() const { return m_precision; }
    void setPrecision(int digits) { m_precision = digits; }

    // An arithmetic expression (+ - * / and parentheses) in this locale's numbers.
    ZanParseResult parseExpression(const QString& text) const;
    // An expression in the user's unit, optionally followed by a unit symbol; value in cm.
    ZanParseResult parseLength(const QString& text) const;
    ZanParseResult parseValue(const QString& text) const { return parseExpression(text); }

    QString formatNumber(double value, int options = NoOption) const;
    QString formatLength(double cm, int options = NoOption) const;
    QString formatValue(double value, const LengthUnit& unit, int options = NoOption) const;

private:
    bool m_unitInlined = false;
    int m_precision = 2;
};

} // namespace ZanSystem
