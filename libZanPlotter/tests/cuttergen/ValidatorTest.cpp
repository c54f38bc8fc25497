/*
 * Exercises the number and length validators through three calls: validate gives the state while
 * typing, validAndInRange reports "reads as a number" and "lies in the range" as separate flags,
 * and fixup rewrites the text. Unreadable text is expected to be Intermediate, and a number
 * outside the range is still Acceptable, so the range shows only in the second flag. The length
 * checks also change the user unit held by ZanLocale, which a scope guard puts back.
 */
#include "Dialog/ZanValidator.h"
#include "TestSupport.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace {

using Pair = QPair<bool, bool>;

// Restores the user's length unit when a test changes it.
class UnitGuard
{
public:
    // The member is initialised before the constructor body runs, so the old unit is taken before
    // the new one is set.
    explicit UnitGuard(const LengthUnit& unit) : m_saved(ZanLocale::userUnit()) { ZanLocale::setUserUnit(unit); }
    ~UnitGuard() { ZanLocale::setUserUnit(m_saved); }

private:
    const LengthUnit& m_saved;
};

// QValidator::validate takes text and position by non-const reference, so the by-value text lets
// callers pass temporaries.
QValidator::State validate(const QValidator& v, QString text)
{
    int pos = 0;
    return v.validate(text, pos);
}

QString fixedUp(const QValidator& v, QString text)
{
    v.fixup(text);
    return text;
}

} // namespace

TEST(ZanValidator, TypingIsNeverRefusedAndTheRangeIsOnlyReported)
{
    const ZanNumberValidator pressure(0.0, 450.0);
    struct Case
    {
        const char* text;
        QValidator::State state;
        Pair validInRange;
    };
    // Doubles near 450 lie about 5.7e-14 apart, so an excess of 5e-13 survives parsing and the
    // tolerance, not rounding, accepts it. "2*(100+125)" evaluates to 450, exactly the top. "12+"
    // is unfinished and "1/0" has no usable value, so both count as not readable.
    const Case cases[] = {
        { "450", QValidator::Acceptable, { true, true } },
        { " 12 ", QValidator::Acceptable, { true, true } },
        { "450.1", QValidator::Acceptable, { true, false } },
        { "450.0000000000005", QValidator::Acceptable, { true, true } }, // within 1e-12 of the top
        { "-0.0000000000005", QValidator::Acceptable, { true, true } },
        { "-0.001", QValidator::Acceptable, { true, false } },
        { "2*(100+125)", QValidator::Acceptable, { true, true } },
        { "", QValidator::Intermediate, { false, false } },
        { "  ", QValidator::Intermediate, { false, false } },
        { "abc", QValidator::Intermediate, { false, false } },
        { "12+", QValidator::Intermediate, { false, false } },
        { "1/0", QValidator::Intermediate, { false, false } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(validate(pressure, QString::fromLatin1(c.text)), c.state) << c.text;
        EXPECT_EQ(pressure.validAndInRange(QString::fromLatin1(c.text)), c.validInRange) << c.text;
    }

    // With the third argument true, blank text is a valid answer and counts as in range, where the
    // validator above gives Intermediate and two false flags.
    const ZanNumberValidator optional(0.0, 450.0, true);
    EXPECT_EQ(validate(optional, QStringLiteral("  ")), QValidator::Acceptable);
    EXPECT_EQ(optional.validAndInRange(QString()), Pair(true, true));
}

TEST(ZanValidator, FixupKeepsTheLongestBeginningThatReads)
{
    const ZanNumberValidator v(0.0, 10.0);
    struct Case
    {
        const char* text;
        const char* fixed;
    };
    const Case cases[] = {
        { "12.5abc", "12.5" },  // out of range, still formatted
        { " 3* ", "3" },
        { "2.50", "2.5" },
        { "abc", "abc" },       // nothing reads: left alone
        { "", "" },
        { "   ", "   " },
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixedUp(v, QString::fromLatin1(c.text)), ZanTest::localDecimals(c.fixed)) << c.text;
}

TEST(ZanValidator, RangeTextsAndValues)
{
    const ZanNumberValidator pressure(0.0, 450.0);
    EXPECT_EQ(pressure.valueRangeStr(), qMakePair(QStringLiteral("0"), QStringLiteral("450")));
    EXPECT_EQ(pressure.valueRange(), qMakePair(0.0, 450.0));
    // This lower bound keeps zero out: "0" reads as a number but gives {true, false}. The upper
    // bound itself is included.
    const ZanNumberValidator speed(ZanValidatorBase::kTinyNonNull, 1000.0);
    EXPECT_EQ(speed.valueRange(), qMakePair(ZanValidatorBase::kTinyNonNull, 1000.0));
    EXPECT_EQ(speed.validAndInRange(QStringLiteral("0")), Pair(true, false));
    EXPECT_EQ(speed.validAndInRange(QStringLiteral("1000")), Pair(true, true));
    EXPECT_EQ(speed.validAndInRange(QStringLiteral("1000.5")), Pair(true, false));

    // A length range is in cm; its texts and the input follow the user's unit.
    const ZanLengthValidator gap(ZanValidatorBase::kTinyNonNull, 1.0);
    // Expects centimetres as the user unit here, so a test that changes the unit has to restore
    // it.
    EXPECT_EQ(gap.valueRangeStr().second, QStringLiteral("1"));
    EXPECT_EQ(gap.validAndInRange(QStringLiteral("1.0")), Pair(true, true));
    EXPECT_EQ(gap.validAndInRange(QStringLiteral("1.01")), Pair(true, false));
    {
        // The same validator follows the new unit without being rebuilt: a plain 10 is now 10 mm,
        // the 1 cm top, and 10.1 is 1.01 cm. "0.5cm" names its own unit and is not read as
        // millimetres.
        const UnitGuard mm(LengthUnit::millimeter);
        EXPECT_EQ(gap.valueRangeStr().second, QStringLiteral("10"));
        EXPECT_EQ(gap.validAndInRange(QStringLiteral("10")), Pair(true, true));
        EXPECT_EQ(gap.validAndInRange(QStringLiteral("10.1")), Pair(true, false));
        EXPECT_EQ(gap.validAndInRange(QStringLiteral("0.5cm")), Pair(true, true));
        EXPECT_EQ(fixedUp(gap, QStringLiteral("7.50x")), ZanTest::localDecimals("7.5"));
    }
}

TEST(ZanValidator, NumbersReadInTheValidatorsOwnLocale)
{
    ZanNumberValidator v(0.0, 10.0);
    v.setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(v.validAndInRange(QStringLiteral("2,5")), Pair(true, true));
    // The unreadable " Pa" and the trailing zero go, and the comma stays, so fixup both reads and
    // writes in the validator's locale.
    EXPECT_EQ(fixedUp(v, QStringLiteral("2,50 Pa")), QStringLiteral("2,5"));
}

TEST(ZanValidator, DialogsFindItAsAValidatorBase)
{
    QLineEdit edit;
    // setValidator does not take ownership; the parent argument is what deletes the validator
    // along with the line edit.
    edit.setValidator(new ZanNumberValidator(0.0, 450.0, false, &edit));
    const ZanValidatorBase* base = qobject_cast<const ZanValidatorBase*>(edit.validator());
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->validAndInRange(QStringLiteral("451")), Pair(true, false));
    // Every text may be typed.
    edit.setText(QStringLiteral("x"));
    EXPECT_EQ(edit.text(), QStringLiteral("x"));
}
