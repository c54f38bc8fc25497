/*
 * Reads and writes numbers, lengths and percentages in the notation of a locale. Input goes
 * through a recursive-descent reader whose result tells finished, unfinished and wrong text apart;
 * lengths are then converted to centimetres and percentages to factors. Formatting does the
 * reverse, with a fixed number of decimals unless the full value is asked for. Unit and precision
 * defaults are process-wide: the unit is looked up at each call, the precision is copied when a
 * locale is constructed.
 */
#include "ZanLocale.h"

#include <QChar>

#include <atomic>
#include <cmath>

namespace ZanSystem {

// The number is centimetres per unit: parsing multiplies by it and formatting divides, so 5 mm is
// 5 * 0.1 = 0.5 cm.
const LengthUnit LengthUnit::centimeter = {1.0, "cm"};
const LengthUnit LengthUnit::millimeter = {0.1, "mm"};
const LengthUnit LengthUnit::inch = {2.54, "in"};

namespace {

std::atomic<const LengthUnit*> s_userUnit{&LengthUnit::centimeter};
std::atomic<int> s_userPrecision{2};
const double kPerCent = 100.0;

// Recursive descent over + - * / ( ) and numbers of the given locale.
class ExpressionReader
{
public:
    ExpressionReader(const QString& text, const QLocale& locale) : m_text(text), m_locale(locale) {}

    // Blank text and text that breaks off, such as "2+" or "(1", count as intermediate, since more
    // typing may complete them. "2+x" fails before the end and "2 3" leaves text over, so neither
    // flag is set. A result that overflows to infinity is well formed but not ok.
    ZanParseResult read()
    {
        ZanParseResult r;
        skipBlanks();
        if (m_pos >= m_text.size()) {
            r.intermediate = true;
            return r;
        }
        double v = 0.0;
        if (!sum(v)) {
            r.intermediate = m_pos >= m_text.size();
            return r;
        }
        skipBlanks();
        if (m_pos != m_text.size())
            return r;
        r.wellFormed = true;
        if (!std::isfinite(v))
            return r;
        r.ok = true;
        r.value = v;
        return r;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    // One precedence level: operands joined by two operators of that level.
    template <class Operand, class Apply>
    bool level(double& v, Operand operand, char op1, char op2, Apply apply)
    {
        if (!(this->*operand)(v))
            return false;
        // Operators apply as they are read, so a level groups to the left: 8-3-2 gives 5, then 3.
        for (;;) {
            skipBlanks();
            if (m_pos >= m_text.size())
                return true;
            const QChar op = m_text.at(m_pos);
            // A foreign character ends the level unconsumed, for the caller to judge. In "2*3+4"
            // the product stops at '+' with 6, and the sum takes over from there.
            if (op != QLatin1Char(op1) && op != QLatin1Char(op2))
                return true;
            ++m_pos;
            double rhs = 0.0;
            if (!(this->*operand)(rhs) || !apply(op == QLatin1Char(op1), v, rhs))
                return false;
        }
    }

    bool sum(double& v)
    {
        return level(v, &ExpressionReader::product, '+', '-', [](bool plus, double& a, double b) {
            a = plus ? a + b : a - b;
            return true;
        });
    }

    bool product(double& v)
    {
        return level(v, &ExpressionReader::factor, '*', '/', [](bool times, double& a, double b) {
            // Dividing by zero fails the whole expression. "1/0" fails at the end of the text and
            // so counts as intermediate; it may still become "1/0.5".
            if (!times && b == 0.0)
                return false;
            a = times ? a * b : a / b;
            return true;
        });
    }

    bool factor(double& v)
    {
        skipBlanks();
        // Signs and brackets both recurse, so the depth limit keeps long runs of either from
        // exhausting the stack. A failure here ends the whole read, which is why m_depth isn't
        // restored on this path.
        if (m_pos >= m_text.size() || ++m_depth > kMaxDepth)
            return false;
        const QChar c = m_text.at(m_pos);
        const bool minus = c == QLatin1Char('-') || c == m_locale.negativeSign();
        bool ok = false;
        if (minus || c == QLatin1Char('+') || c == m_locale.positiveSign()) {
            ++m_pos;
            // A sign takes one factor, which may carry a sign itself: "2*-3" is -6 and "--3" is 3.
            ok = factor(v);
            if (ok && minus)
                v = -v;
        } else if (c == QLatin1Char('(')) {
            ++m_pos;
            ok = sum(v);
            skipBlanks();
            if (ok && m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char(')'))
                ++m_pos;
            else
                ok = false;
        } else {
            ok = number(v);
        }
        --m_depth;
        return ok;
    }

    bool digitAt(int i) const { return i < m_text.size() && m_text.at(i).isDigit(); }

    // Appends the run of digits at the reading position, as ASCII digits.
    int digits(QString& out)
    {
        const int start = m_pos;
        for (; digitAt(m_pos); ++m_pos)
            out += QLatin1Char(char('0' + m_text.at(m_pos).digitValue()));
        return m_pos - start;
    }

    // A group separator at i where the locale puts one: three digits follow, then no digit.
    bool groupAt(int i) const
    {
        if (i >= m_text.size())
            return false;
        const QChar c = m_text.at(i);
        const QChar group = m_locale.groupSeparator();
        // A space-like separator may come back typed as a plain blank.
        if (c != group && !(group.isSpace() && c.isSpace()))
            return false;
        return digitAt(i + 1) && digitAt(i + 2) && digitAt(i + 3) && !digitAt(i + 4);
    }

    // A number as this locale writes it: digits grouped as it groups them
    // (1 to 3 leading digits, then groups of 3), its decimal point, and a
    // plain '.' as decimal point too unless '.' groups the digits here.
    bool number(double& v)
    {
        const QChar dec = m_locale.decimalPoint();
        const QChar group = m_locale.groupSeparator();
        QString plain;
        const int lead = digits(plain);
        bool grouped = false;
        // Grouping needs a lead of 1 to 3 digits that doesn't start with 0. With ',' as separator
        // "1,234,567" becomes 1234567, while "1234,567" and "0,123" aren't read as grouped.
        if (lead >= 1 && lead <= 3 && plain.at(0) != QLatin1Char('0')
            && !(m_locale.numberOptions() & QLocale::RejectGroupSeparator)) {
            while (groupAt(m_pos)) {
                ++m_pos;
                digits(plain);
                grouped = true;
            }
        }
        int fraction = 0;
        if (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            // Where '.' groups and ',' is the decimal point, "1.234" is 1234, but "1.23" has no
            // full group and is read as 1.23. In "1.234.5" the second dot is refused after a
            // group, so ".5" is left over and read() rejects the text.
            const bool dotDecimal = c == QLatin1Char('.') && !(grouped && group == QLatin1Char('.'));
            if (c == dec || dotDecimal) {
                ++m_pos;
                plain += QLatin1Char('.');
                fraction = digits(plain);
            }
        }
        // One digit on either side of the point is enough, so ".5" gets past this test and a lone
        // "." doesn't.
        if (lead + fraction == 0)
            return false;
        bool ok = false;
        v = plain.toDouble(&ok);
        return ok;
    }

    static constexpr int kMaxDepth = 64;
    // References, so the text and the locale must outlive the reader.
    const QString& m_text;
    const QLocale& m_locale;
    int m_pos = 0;
    int m_depth = 0;
};

} // namespace

// Copies the precision, so a later setUserPrecision() leaves existing locales unchanged.
ZanLocale::ZanLocale() : m_precision(s_userPrecision) {}

ZanLocale::ZanLocale(const QLocale& locale) : QLocale(locale), m_precision(s_userPrecision) {}

int ZanLocale::userPrecision()
{
    return s_userPrecision;
}

void ZanLocale::setUserPrecision(int digits)
{
    // Out-of-range values are clamped: -1 becomes 0 and 20 becomes 15.
    s_userPrecision = qBound(0, digits, 15);
}

const LengthUnit& ZanLocale::userUnit()
{
    return *s_userUnit.load();
}

// Stores the address of the matching constant, not of the argument, so a temporary may be passed.
// A unit that matches neither inch nor millimetre becomes centimetre.
void ZanLocale::setUserUnit(const LengthUnit& unit)
{
    if (unit == LengthUnit::inch)
        s_userUnit = &LengthUnit::inch;
    else if (unit == LengthUnit::millimeter)
        s_userUnit = &LengthUnit::millimeter;
    else
        s_userUnit = &LengthUnit::centimeter;
}

ZanParseResult ZanLocale::parseExpression(const QString& text) const
{
    ZanParseResult r = ExpressionReader(text, *this).read();
    r.text = text.trimmed();
    return r;
}

// A unit at the end overrides the user's unit and applies to the whole expression: "2+3 in" is 5 *
// 2.54 = 12.7 cm. The symbol must match in case.
ZanParseResult ZanLocale::parseLength(const QString& text) const
{
    QString body = text.trimmed();
    const LengthUnit* unit = &userUnit();
    for (const LengthUnit* u : {&LengthUnit::centimeter, &LengthUnit::millimeter, &LengthUnit::inch}) {
        if (body.endsWith(QLatin1String(u->symbol))) {
            body.chop(int(qstrlen(u->symbol)));
            unit = u;
            break;
        }
    }
    ZanParseResult r = parseExpression(body);
    r.value *= unit->cmPerUnit;
    r.text = text.trimmed();
    return r;
}

// The sign is optional: "50%" and "50" both give 0.5.
ZanParseResult ZanLocale::parsePercentage(const QString& text) const
{
    QString body = text.trimmed();
    if (body.endsWith(QLatin1Char('%')))
        body.chop(1);
    ZanParseResult r = parseExpression(body);
    r.value /= kPerCent;
    r.text = text.trimmed();
    return r;
}

QString ZanLocale::formatNumber(double value, int options) const
{
    if (options != NoOption)
        return formatDisplayed(value, options);
    // The shortest digits that read back to the same double, ungrouped.
    QLocale ungrouped(*this);
    ungrouped.setNumberOptions(numberOptions() | QLocale::OmitGroupSeparator);
    return ungrouped.toString(value, 'f', QLocale::FloatingPointShortest);
}

QString ZanLocale::formatDisplayed(double value, int options) const
{
    QString s = toString(value, 'f', m_precision);
    if (options & TrimZeros) {
        const QChar dec = decimalPoint();
        // Without a decimal point the zeros belong to the integer, and trimming would turn "100"
        // into "1". With one, "2.50" becomes "2.5" and "3.00" becomes "3".
        if (s.contains(dec)) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(dec))
                s.chop(1);
        }
    }
    return s;
}

QString ZanLocale::formatLength(double cm, int options) const
{
    return formatValue(cm, userUnit(), options);
}

QString ZanLocale::formatPercentage(double factor, int options) const
{
    return formatDisplayed(factor * kPerCent, options & TrimZeros) + QLatin1Char('%');
}

// Takes centimetres: 5.08 in inches at two decimals gives "2.00", followed by " in" if the unit is
// asked for or inlined.
QString ZanLocale::formatValue(double value, const LengthUnit& unit, int options) const
{
    QString s = formatDisplayed(value / unit.cmPerUnit, options);
    if ((options & WithUnit) || m_unitInlined)
        s += QLatin1Char(' ') + QLatin1String(unit.symbol);
    return s;
}

} // namespace ZanSystem
