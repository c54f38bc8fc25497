/*
 * Formats values and parses the texts again under several locales, then parses texts as a user
 * might type them. A scope object sets the default locale and a ZanLocale created inside it works
 * in that locale, so the order of the two matters. The length unit is shared by the process and is
 * switched while a ZanLocale is in use.
 */
#include "TestSupport.h"

#include "ZanLocale.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

using namespace ZanSystem;

namespace {

const char* const kLocales[] = {"C", "en_US", "de_DE", "fr_FR", "it_IT"};

// Puts the process-wide length unit back after each case.
class LocaleRoundTrip : public ::testing::Test
{
protected:
    // The framework calls this even after a fatal assertion, so a test that stops halfway does not
    // leave millimetres behind.
    void TearDown() override { ZanLocale::setUserUnit(LengthUnit::centimeter); }
};

// Labels a failure with locale and text, for example de_DE: "1.500,00", since the loops run the
// same check many times.
std::string where(const char* locale, const QString& text)
{
    return std::string(locale) + ": \"" + text.toStdString() + "\"";
}

} // namespace

// Format then parse, in each locale, for plain numbers, percentages and
// lengths in the display forms the callers ask for.
TEST_F(LocaleRoundTrip, WhatItFormatsReadsBackToTheSameValue)
{
    // No value has more than two decimals, so the rounded display forms lose nothing. 999.99 and
    // 1000 lie on either side of the first group separator, and the negative values repeat this
    // with a sign.
    const double values[] = {0.0, 0.5, 999.99, 1000.0, 1500.0, 123456.78, -0.5, -999.99, -1500.0, -123456.78};
    const int displayOptions[] = {ZanLocale::TrimZeros, ZanLocale::WithUnit, ZanLocale::WithUnit | ZanLocale::TrimZeros};
    const LengthUnit* const units[] = {&LengthUnit::centimeter, &LengthUnit::millimeter};
    for (const char* name : kLocales) {
        const ZanTest::DefaultLocale scope(name);
        for (const double v : values) {
            // Created after the scope above; made earlier, it would not pick up the locale under
            // test.
            ZanLocale locale;
            QString text = locale.formatNumber(v);
            ZanParseResult r = locale.parseExpression(text);
            EXPECT_TRUE(r.succeeded()) << where(name, text);
            EXPECT_EQ(r.value, v) << where(name, text);
            for (const int options : displayOptions) {
                text = locale.formatNumber(v, options);
                r = locale.parseExpression(text);
                EXPECT_TRUE(r.succeeded()) << where(name, text);
                EXPECT_EQ(r.value, v) << where(name, text);

                text = locale.formatPercentage(v, options);
                r = locale.parsePercentage(text);
                EXPECT_TRUE(r.succeeded()) << where(name, text);
                // Compared with a small tolerance, unlike the plain numbers, because multiplying
                // and dividing by 100 can change the last bits.
                EXPECT_DOUBLE_EQ(r.value, v) << where(name, text);
            }
            for (const LengthUnit* unit : units) {
                // The existing locale object has to follow this change. The value stays in
                // centimetres: with millimetres 0.5 is written as 5, and a text without a unit
                // must be read in that same unit to give 0.5 again.
                ZanLocale::setUserUnit(*unit);
                for (const bool inlined : {false, true}) {
                    locale.setUnitInlined(inlined);
                    // The three display forms plus the form without options, each tried with the
                    // unit inlined and not.
                    for (const int options : {int(ZanLocale::NoOption), displayOptions[0], displayOptions[1],
                                              displayOptions[2]}) {
                        text = locale.formatLength(v, options);
                        r = locale.parseLength(text);
                        EXPECT_TRUE(r.succeeded()) << where(name, text);
                        EXPECT_DOUBLE_EQ(r.value, v) << where(name, text);
                    }
                }
            }
            ZanLocale::setUserUnit(LengthUnit::centimeter);
        }
        // The table holds grouped texts wherever the locale groups digits.
        const ZanLocale locale;
        // The C locale writes no group separators by default, so it is left out. The names are
        // compared by content, as equal literals need not share an address.
        if (qstrcmp(name, "C") != 0) {
            EXPECT_TRUE(locale.formatLength(1500.0, ZanLocale::TrimZeros).contains(locale.groupSeparator())) << name;
        }
    }
}

// Without options a number is written in the fewest digits that read back
// bit for bit, with the locale's decimal point and no group separator.
TEST_F(LocaleRoundTrip, NumbersWithoutOptionsKeepEveryBit)
{
    // Awkward doubles: 0.1 + 0.2 needs 17 significant digits to be told from 0.3, 5e-324 is the
    // smallest positive value, and the last is the largest finite one.
    const double values[] = {0.125,  1.005,       1e-7, 123456.789, 1.0 / 3.0, 0.1 + 0.2, -2.0 / 3.0,
                             1e21,   5e-324,      1234567.0, std::numeric_limits<double>::max()};
    for (const char* name : kLocales) {
        const ZanTest::DefaultLocale scope(name);
        const ZanLocale locale;
        for (const double v : values) {
            const QString text = locale.formatNumber(v);
            // A separator would already be due in 1234567, so its absence there is a real check.
            EXPECT_FALSE(text.contains(locale.groupSeparator())) << where(name, text);
            const ZanParseResult r = locale.parseExpression(text);
            EXPECT_TRUE(r.succeeded()) << where(name, text);
            // Compared exactly; a tolerance would hide a lost last digit.
            EXPECT_EQ(r.value, v) << where(name, text);
        }
        // Gives 0.125 for en_US and 0,125 for de_DE.
        EXPECT_EQ(locale.formatNumber(0.125), QStringLiteral("0") + locale.decimalPoint() + QStringLiteral("125"))
            << name;
        EXPECT_EQ(locale.formatNumber(1500.0), QStringLiteral("1500")) << name;
    }
}

// Texts as users type them: the locale's groups where it puts them, a plain
// '.' beside a decimal comma; anything else is refused, never read as 0.
TEST_F(LocaleRoundTrip, TypedTextsInTheLocalesForm)
{
    // In German a point followed by three digits is a group, so "1.830" is 1830. "1.83" cannot be
    // a group and falls back to a decimal point, and so does "0.125", because a group cannot
    // follow a lone zero.
    const struct {
        const char* locale;
        // UTF-8 text. French groups may be parted by the narrow no-break space or a plain blank,
        // and the Swedish row uses the typographic minus sign with a no-break space.
        const char* text;
        // False for groups of the wrong length, such as "1,83" in English or "1 50" in French, and
        // for a second decimal mark as in "1,5,0".
        bool ok;
        // Read only when ok is true; the zeros in the refused rows are fillers.
        double value;
    } cases[] = {
        {"en_US", "1,830", true, 1830.0},
        {"en_US", "1,234,567.5 * 2", true, 2469135.0},
        {"en_US", "1.5", true, 1.5},
        {"en_US", "1,5", false, 0.0},
        {"en_US", "12,3456", false, 0.0},
        {"en_US", "1,83", false, 0.0},
        {"de_DE", "1.830", true, 1830.0},
        {"de_DE", "1.830,5", true, 1830.5},
        {"de_DE", "1,5", true, 1.5},
        {"de_DE", "1.5", true, 1.5},
        {"de_DE", "1.83", true, 1.83},
        {"de_DE", "0.125", true, 0.125},
        {"de_DE", "-1.500 - 2,5", true, -1502.5},
        {"de_DE", "1.830.5", false, 0.0},
        {"de_DE", "1,5,0", false, 0.0},
        {"it_IT", "12.345,67", true, 12345.67},
        {"fr_FR", "1\u202f500,25", true, 1500.25},
        {"fr_FR", "1 500,25", true, 1500.25},
        {"fr_FR", "1,5", true, 1.5},
        {"fr_FR", "1 50", false, 0.0},
        {"sv_SE", "\u22121\u00a0500,5", true, -1500.5},
        {"C", "1,830.5", true, 1830.5},
    };
    for (const auto& c : cases) {
        const ZanTest::DefaultLocale scope(c.locale);
        const QString text = QString::fromUtf8(c.text);
        const ZanParseResult r = ZanLocale().parseExpression(text);
        EXPECT_EQ(r.succeeded(), c.ok) << where(c.locale, text);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(r.value, c.value) << where(c.locale, text);
        }
    }
    // A locale that refuses group separators reads no groups.
    QLocale strict(QLocale::German, QLocale::Germany);
    strict.setNumberOptions(QLocale::RejectGroupSeparator);
    // The same text gave 1830 in the table above; with groups rejected, the point can only be a
    // decimal point.
    EXPECT_DOUBLE_EQ(ZanLocale(strict).parseExpression(QStringLiteral("1.830")).value, 1.83);
    // With no groups allowed, point and comma would both have to be decimal marks, so the text is
    // refused.
    EXPECT_FALSE(ZanLocale(strict).parseExpression(QStringLiteral("1.830,5")).succeeded());
}
