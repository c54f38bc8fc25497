/*
 * Covers how getMachineParamter turns a preference text into an InkjetProgGenPref, which holds one
 * set for printing and one for printing with cutting. Without a readable preference root both sets
 * keep their defaults. A plain preference fills the print set alone, while one with an
 * is_print_cut attribute fills the cut set and part of the print set. In a set that is being read,
 * an absent attribute generally gives 0 or false, not the default, and the tests depend on that
 * difference.
 */
#include "Device/Plotter/Generator/Inkjet/InkjetProgGen.h"

#include <limits>

#include <gtest/gtest.h>

using namespace ZanSystem::Plot;

namespace {

void expectPrintDefaults(const CPrintParaZAN& p)
{
    // A fresh record supplies the expected lineWidth, so its default may change without touching
    // this helper; the other checked fields are tied to fixed numbers.
    const CPrintParaZAN d;
    EXPECT_EQ(p.lineQuality, 1);
    EXPECT_EQ(p.paperWidth, 1830);
    EXPECT_EQ(p.XIntendValue, 1000);
    EXPECT_EQ(p.XActualValue, 1000);
    EXPECT_EQ(p.YIntendValue, 1000);
    EXPECT_EQ(p.YActualValue, 1000);
    EXPECT_EQ(p.Cartridge2, 160);
    EXPECT_EQ(p.motionFactor6, 7);
    EXPECT_TRUE(p.Enabled2);
    EXPECT_FALSE(p.Enabled3);
    EXPECT_EQ(p.lineWidth, d.lineWidth);
}

// Fields that share a name with the print set can have their own default here: Cartridge2 is 157
// in this set and 160 in the other.
void expectPrintCutDefaults(const InkjetProgGenPref::PrintCutSet& s)
{
    EXPECT_EQ(s.scanningBu, 30);
    EXPECT_EQ(s.Cartridge2, 157);
    EXPECT_EQ(s.NozzelOffsetX, -62.5);
    EXPECT_EQ(s.SegmentLength, 100);
    EXPECT_TRUE(s.IfCutPaper);
    EXPECT_EQ(s.motionFactor12, 3);
}

TEST(InkjetMachineParameters, TextsWithoutPreferenceGiveTheDefaults)
{
    // Empty text, unparsable text, a different root and a cut-off tag all end the same way. The
    // other root carries an XActualValue of 5, which must not reach the print set, where the
    // default is 1000.
    for (const char* text : {"", "not xml <", "<other XActualValue='5'/>", "<preference"}) {
        const InkjetProgGenPref p = InkjetProgGen::getMachineParamter(QString::fromLatin1(text));
        expectPrintDefaults(p.printSet);
        expectPrintCutDefaults(p.printCutSet);
    }
}

TEST(InkjetMachineParameters, BarePreferenceZeroesThePrintSet)
{
    // An empty preference element is not the same as no preference: it counts as read, so
    // paperWidth drops from 1830 to 0 and lineQuality from 1 to 0.
    const InkjetProgGenPref p = InkjetProgGen::getMachineParamter(QStringLiteral("<preference/>"));
    EXPECT_EQ(p.printSet.lineQuality, 0);
    EXPECT_EQ(p.printSet.carruageSpeed, 0);
    EXPECT_EQ(p.printSet.XStep1, 0);
    EXPECT_EQ(p.printSet.paperWidth, 0);
    EXPECT_EQ(p.printSet.XActualValue, 0);
    EXPECT_EQ(p.printSet.Cartridge13, 0);
    EXPECT_FALSE(p.printSet.Enabled1);
    EXPECT_FALSE(p.printSet.cleanNozzle);
    // The field holds the number read plus one. An absent attribute reads as 0 and gives 1, and
    // the text 2 gives 3 in the next test.
    EXPECT_EQ(p.printSet.lineWidth, 1);
    expectPrintCutDefaults(p.printCutSet);
}

TEST(InkjetMachineParameters, PrintReading)
{
    // Whole-number fields refuse a fraction, so rightMargin 60.5 reads as 0, while paperWidth and
    // XStep3 are floating point and take 1830.5 and 3.5e1. Booleans need the exact text true; TRUE
    // and 1 give false.
    const InkjetProgGenPref p = InkjetProgGen::getMachineParamter(QStringLiteral(
        "<preference carruageSpeed='2' lineWidth='2' saveInk='TRUE' cleanNozzle='true' Enabled1='1'"
        " rightMargin='60.5' paperWidth='1830.5' XStep3='3.5e1' motionFactor12='9' Cartridge16='44'"
        " scanningBu='77' XIntendValue='1000' YIntendValue='900' YActualValue='901.5'>"
        "<preference XActualValue='5'/></preference>"));
    const CPrintParaZAN& s = p.printSet;
    EXPECT_EQ(s.carruageSpeed, 2);
    EXPECT_EQ(s.lineWidth, 3);
    EXPECT_FALSE(s.saveInk);
    EXPECT_TRUE(s.cleanNozzle);
    EXPECT_FALSE(s.Enabled1);
    EXPECT_EQ(s.rightMargin, 0);
    EXPECT_EQ(s.paperWidth, 1830.5);
    EXPECT_EQ(s.XStep3, 35);
    EXPECT_EQ(s.motionFactor12, 9);
    EXPECT_EQ(s.Cartridge16, 44);
    // The text says 77, yet the field ends at 0: the attribute has no effect on this set, nor on
    // the cut set in the next test.
    EXPECT_EQ(s.scanningBu, 0);
    EXPECT_EQ(s.XIntendValue, 1000);
    EXPECT_EQ(s.XActualValue, 0); // child elements are not read
    EXPECT_EQ(s.YIntendValue, 900);
    EXPECT_EQ(s.YActualValue, 901.5);
    expectPrintCutDefaults(p.printCutSet);
}

TEST(InkjetMachineParameters, PrintCutReading)
{
    // The presence of is_print_cut selects this reading, not its value: 0 works just as 1 does
    // further down.
    const InkjetProgGenPref p = InkjetProgGen::getMachineParamter(QStringLiteral(
        "<preference is_print_cut='0' SegmentLength='12.9' CutStart='10' DotOut='true' lineWidth='0'"
        " XActualValue='5' paperWidth='3' scanningBu='30' Cartridge2='7'/>"));
    const InkjetProgGenPref::PrintCutSet& s = p.printCutSet;
    // This field is read as a floating-point number and cut towards zero, so 12.9 gives 12 and
    // -3.7 gives -3. That differs from rightMargin, where a fraction makes the whole value 0.
    EXPECT_EQ(s.SegmentLength, 12);
    EXPECT_EQ(s.CutStart, 10);
    EXPECT_TRUE(s.DotOut);
    EXPECT_FALSE(s.IfCutPaper);
    EXPECT_EQ(s.lineWidth, 1);
    EXPECT_EQ(s.scanningBu, 0);
    EXPECT_EQ(s.Cartridge2, 7);
    EXPECT_EQ(s.Cartridge9, 0);
    EXPECT_EQ(s.NozzelOffsetX, 0);
    EXPECT_EQ(s.WorkStartY, 0);
    // The print set takes the common values and the calibration too, read
    // alike; the paper, platen and margin, never written here, keep theirs.
    const CPrintParaZAN& print = p.printSet;
    const CPrintParaZAN defaults;
    EXPECT_EQ(print.Cartridge2, 7);
    EXPECT_EQ(print.lineWidth, 1);
    EXPECT_EQ(print.carruageSpeed, 0);
    EXPECT_EQ(print.scanningBu, 0);
    EXPECT_EQ(print.XActualValue, 5);
    EXPECT_EQ(print.XIntendValue, 0);
    EXPECT_EQ(print.paperWidth, defaults.paperWidth);
    EXPECT_EQ(print.platenWidth, defaults.platenWidth);
    EXPECT_EQ(print.rightMargin, defaults.rightMargin);

    EXPECT_EQ(InkjetProgGen::getMachineParamter(QStringLiteral("<preference is_print_cut='1' SegmentLength='-3.7'/>"))
                  .printCutSet.SegmentLength,
              -3);
    EXPECT_EQ(InkjetProgGen::getMachineParamter(QStringLiteral("<preference is_print_cut='1' SegmentLength='1e30'/>"))
                  .printCutSet.SegmentLength,
              2147483647);
}

// Values beyond their field's type are clamped to its range; what is no
// number still reads as 0.
TEST(InkjetMachineParameters, OutOfRangeValuesAreClampedToTheirType)
{
    constexpr int kMaxInt = std::numeric_limits<int>::max();
    constexpr int kMinInt = std::numeric_limits<int>::min();
    // The lower bound used below is the negated maximum, since numeric_limits<double>::min() is
    // the smallest positive normal value, not the most negative one.
    constexpr double kMaxDouble = std::numeric_limits<double>::max();
    struct Case
    {
        const char* attributes;
        int segmentLength;
        int cartridge2;
        int lineWidth;
        double xStep1;
    };
    // The increment of lineWidth must not overflow: 2147483647 stays there instead of wrapping,
    // while the smallest int becomes itself plus one. Infinities clamp like oversized numbers, nan
    // gives 0, and 1e-999 underflows to 0.0. Blanks and a plus sign around a whole number are
    // accepted, so ' +7 ' gives 7.
    const Case cases[] = {
        {"SegmentLength='1e30' Cartridge2='99999999999' lineWidth='99999999999' XStep1='1e999'", kMaxInt, kMaxInt,
         kMaxInt, kMaxDouble},
        {"SegmentLength='-1e30' Cartridge2='-99999999999' lineWidth='-99999999999' XStep1='-1e999'", kMinInt,
         kMinInt, kMinInt + 1, -kMaxDouble},
        {"SegmentLength='inf' Cartridge2='99999999999999999999999' lineWidth='2147483647' XStep1='inf'", kMaxInt,
         kMaxInt, kMaxInt, kMaxDouble},
        {"SegmentLength='-inf' Cartridge2='-2147483648' lineWidth='-2147483648' XStep1='-inf'", kMinInt, kMinInt,
         kMinInt + 1, -kMaxDouble},
        {"SegmentLength='nan' Cartridge2='12.5' lineWidth='x' XStep1='nan'", 0, 0, 1, 0.0},
        {"SegmentLength='abc' Cartridge2=' +7 ' lineWidth='2' XStep1='1e-999'", 0, 7, 3, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const InkjetProgGenPref::PrintCutSet s =
            InkjetProgGen::getMachineParamter(QStringLiteral("<preference is_print_cut='1' %1/>").arg(QLatin1String(c.attributes)))
                .printCutSet;
        EXPECT_EQ(s.SegmentLength, c.segmentLength);
        EXPECT_EQ(s.Cartridge2, c.cartridge2);
        EXPECT_EQ(s.lineWidth, c.lineWidth);
        EXPECT_EQ(s.XStep1, c.xStep1);
    }
    // 4294967296 is 2 to the power 32, which would wrap to 0 in 32 bits; the largest int shows
    // that the value is clamped before it is narrowed.
    const CPrintParaZAN p =
        InkjetProgGen::getMachineParamter(QStringLiteral("<preference rightMargin='4294967296' XActualValue='inf'/>"))
            .printSet;
    EXPECT_EQ(p.rightMargin, kMaxInt);
    EXPECT_EQ(p.XActualValue, kMaxDouble);
}

} // namespace
