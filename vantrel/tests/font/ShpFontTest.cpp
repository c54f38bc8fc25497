/*
 * Runs SHP source text through CShpFontLib and compares the HPGL, sizes and pixels that come out.
 * The fixture writes the text to a file and loads it; hpgl() then draws a string at the current
 * scale and angle, which stay set in the library until a call changes them. The output starts with
 * a PU to the given point, and each glyph goes on from where the one before stopped. The pen
 * starts up, so a body needs command 1 before it draws. The last two tests cover free-standing
 * helpers.
 */
#include "Font/CharToUniCodeChar.h"
#include "Font/OutPutFont.h"
#include "Font/ShpFontLib.h"
#include "TestSupport.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace ZanSystem;

namespace {

// One definition in SHP source text: header line, body, empty line.
std::string shape(const std::string& header, const std::string& body)
{
    return header + "\r\n" + body + "\r\n\r\n";
}

class ShpFont : public ::testing::Test
{
protected:
    // Overwrites the same file, so a second load in a test replaces the first font. The file is
    // opened without text mode to keep the CR LF pairs as written.
    bool load(const std::string& text)
    {
        const QString path = m_dir.filePath("font.shp");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(text.data(), qint64(text.size()));
        f.close();
        return m_lib.LoadFont(path.toLocal8Bit().constData());
    }

    QString hpgl(const wchar_t* text, bool vertical = false, int x = 0, int y = 0)
    {
        QString out;
        m_lib.OConvertToHPGlCmd(out, x, y, text, vertical);
        return out;
    }

    QTemporaryDir m_dir;
    CShpFontLib m_lib;
};

struct BodyCase
{
    const char* name;
    const char* body;
    const char* hpgl;
};

class ShpItems : public ShpFont, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(ShpItems, DrawsTheDefinitionOfA)
{
    const BodyCase& c = GetParam();
    // The count in the header stays 5 for bodies of every length; it does not bound what is read.
    ASSERT_TRUE(load(shape("*65,5,A", c.body)));
    EXPECT_EQ(hpgl(L"A").toStdString(), c.hpgl) << c.name;
}

// A three-character item starting with 0 is a vector: a hex digit for the length, then one for the
// direction in sixteenths of a turn, so 034 goes 3 up. 051 goes 5 right and 2.5 up, cut to 2.
// Positions are cut to whole numbers only on output: at divisor 2 three unit steps give 0.5, 1 and
// 1.5, written as 0, 1 and 1. A scale of 99999 × 99999 exceeds an int, which ends the glyph but
// keeps what it drew.
const BodyCase kBodies[] = {
    {"right then up", "1,030,034,0", "PU0,0;PD3,0;PD3,3;"},
    {"pen up moves", "2,010,1,010,0", "PU0,0;PU1,0;PD2,0;"},
    {"odd direction half step", "1,051,0", "PU0,0;PD5,2;"},
    {"displacement", "1,8,(5,-2),0", "PU0,0;PD5,-2;"},
    {"displacement list to (0,0)", "1,9,(1,0),(0,2),(0,0),010,0", "PU0,0;PD1,0;PD1,2;PD2,2;"},
    {"octant arc passed over", "1,10,(3,-041),010,0", "PU0,0;PD1,0;"},
    {"fractional arc passed over", "1,11,(0,0,0,3,041),010,0", "PU0,0;PD1,0;"},
    {"bulge arc passed over", "1,12,(3,4,127),010,0", "PU0,0;PD1,0;"},
    {"bulge list passed over", "1,13,(3,4,127),(5,5,0),(0,0),010,0", "PU0,0;PD1,0;"},
    {"scale up", "1,4,2,010,0", "PU0,0;PD2,0;"},
    {"divide by zero ignored", "1,3,0,010,0", "PU0,0;PD1,0;"},
    {"halves from the exact pending sum", "1,3,2,010,010,010,0", "PU0,0;PD0,0;PD1,0;PD1,0;"},
    {"push and pop", "5,1,020,6,010,0", "PU0,0;PD2,0;PU0,0;PD1,0;"},
    {"bad hex vector passed over", "1,0G0,xyz,010,0", "PU0,0;PD1,0;"},
    {"end of text without 0", "1,010", "PU0,0;PD1,0;"},
    {"unclosed group", "1,8,(5", "PU0,0;"},
    {"unclosed bulge", "1,12,(3,4", "PU0,0;"},
    {"vertical-only displacement passed over", "14,8,(5,5),1,010,0", "PU0,0;PD1,0;"},
    {"scale past the int range ends the glyph", "1,010,4,99999,4,99999,010,0", "PU0,0;PD1,0;"},
    {"divisor past the int range ends the glyph", "1,010,3,99999,3,99999,010,0", "PU0,0;PD1,0;"},
};

INSTANTIATE_TEST_SUITE_P(Bodies, ShpItems, ::testing::ValuesIn(kBodies), ZanTest::CaseName());

TEST_F(ShpFont, VerticalOnlyCommandDrawsInVerticalText)
{
    // Command 14 lets the displacement through only in vertical text; the pen is still up then,
    // hence PU5,5.
    ASSERT_TRUE(load(shape("*65,5,A", "14,8,(5,5),1,010,0")));
    EXPECT_EQ(hpgl(L"A", true), "PU0,0;PU5,5;PD6,5;");
}

TEST_F(ShpFont, FindsHeadersByDecimalAndUpperCaseHex)
{
    // *165 stands before *65, so a search for the bare digits would stop at the wrong header.
    ASSERT_TRUE(load(shape("*0A1A1,4,x", "1,020,0") + shape("*165,4,y", "1,040,0")
                     + shape("*65,4,A", "1,010,0")));
    EXPECT_EQ(hpgl(L"\xA1A1"), "PU0,0;PD2,0;");
    EXPECT_EQ(hpgl(L"A"), "PU0,0;PD1,0;"); // not inside "*165,"
    // FindShpCode allocates the text with new[] and the caller releases it.
    char* def = nullptr;
    EXPECT_FALSE(m_lib.FindShpCode(0xA1A2, def));
    ASSERT_TRUE(m_lib.FindShpCode(65, def));
    EXPECT_STREQ(def, "*65,4,A\r\n1,010,0");
    char* again = def;
    EXPECT_FALSE(m_lib.FindShpCode(65, again)); // the pointer must be empty
    delete[] def;
}

TEST_F(ShpFont, HeaderLineLimitCountsTheLineEnd)
{
    for (int len : {1024, 1025}) {
        std::string header = "*65,5,";
        // The two bytes left out are the CR LF that shape() adds: 1022 characters make a line of
        // 1024.
        header += std::string(size_t(len - 2) - header.size(), 'a');
        ASSERT_TRUE(load(shape(header, "1,010,0")));
        EXPECT_EQ(hpgl(L"A"), len <= 1024 ? "PU0,0;PD1,0;" : "PU0,0;") << len;
    }
}

TEST_F(ShpFont, BodyJoinsLinesUpToTheEmptyLine)
{
    ASSERT_TRUE(load("*65,5,A\r\n1,010,\r\n020,0\r\n\r\n030,0\r\n"));
    EXPECT_EQ(hpgl(L"A"), "PU0,0;PD1,0;PD3,0;");
}

TEST_F(ShpFont, MissingCharacterIsSkippedWithoutAdvance)
{
    ASSERT_TRUE(load(shape("*65,5,A", "1,030,034,0")));
    // The second A starts at (3, 3), the end of the first, in y as well as x.
    EXPECT_EQ(hpgl(L"A?A"), "PU0,0;PD3,0;PD3,3;PD6,3;PD6,6;");
    EXPECT_EQ(hpgl(L"??", false, 7, 8), "PU7,8;");
}

TEST_F(ShpFont, SizingHalvesWithTheDivisor)
{
    ASSERT_TRUE(load(shape("*66,5,B", "3,2,1,040,0") + shape("*67,5,C", "4,2,030,8,(0,6),0")
                     + "*68,5,D"));
    int w = 0, h = 0, d = 0;
    ASSERT_TRUE(m_lib.GetCharSize(66, w, h, d));
    // The size is given undivided next to its divisor: 4 over 2 for B, and (3, 6) scaled by 2 as
    // 6, 12 over 1 for C.
    EXPECT_EQ(std::vector<int>({w, h, d}), std::vector<int>({4, 0, 2}));
    ASSERT_TRUE(m_lib.GetCharSize(67, w, h, d));
    EXPECT_EQ(std::vector<int>({w, h, d}), std::vector<int>({6, 12, 1}));
    char* def = nullptr;
    ASSERT_TRUE(m_lib.FindShpCode(68, def));
    COutPutFont noLineEnd(def, &m_lib);
    EXPECT_EQ(noLineEnd.GetStartPos(), -1);
    w = h = d = -7;
    EXPECT_FALSE(noLineEnd.GetBound(w, h, d));
    EXPECT_EQ(w, -7);
    EXPECT_FALSE(m_lib.GetCharSize(69, w, h, d));
}

TEST_F(ShpFont, ReferenceCharacterSetsTheScale)
{
    ASSERT_TRUE(load(shape("*0A1A1,5,x", "8,(20,0),0") + shape("*65,5,A", "8,(20,30),0")
                     + shape("*66,5,B", "1,010,0")));
    ASSERT_TRUE(m_lib.SetCancaoChar(0xA1A1, 200, 300));
    const Coff& wide = m_lib.GetWideCoff();
    EXPECT_EQ(wide.xNum, 200);
    EXPECT_EQ(wide.xDen, 20);
    EXPECT_EQ(wide.xSize, 200);
    // No advance in y: the old scale stays, no zero denominator.
    EXPECT_EQ(wide.yNum, 1);
    EXPECT_EQ(wide.yDen, 1);
    EXPECT_EQ(wide.ySize, 50);
    EXPECT_EQ(hpgl(L"\xA1A1"), "PU0,0;PU200,0;");

    // GongYueShu(20, 30, 1) is 1: (20, 30, 1) gives 180/20 and 300/30.
    ASSERT_TRUE(m_lib.SetCancaoCharE(65, 180, 300));
    // Factors 180/20 = 9 and 300/30 = 10 take A to (180, 300); the unit step of B adds 9.
    EXPECT_EQ(hpgl(L"AB"), "PU0,0;PU180,300;PD189,300;");
    EXPECT_FALSE(m_lib.SetCancaoChar(0xB0B0, 1, 1));
    EXPECT_EQ(m_lib.GetWideCoff().xNum, 200);
}

TEST_F(ShpFont, RotationDividesByTheUnnormalisedLength)
{
    ASSERT_TRUE(load(shape("*65,5,A", "1,030,038,038,0")));
    // The direction is straight up; its length 2 must not stretch the strokes, so x = 3 becomes y
    // = 3, not 6.
    m_lib.SetAngle(0.0f, 2.0f);
    EXPECT_EQ(hpgl(L"A"), "PU0,0;PD0,3;PD0,0;PD0,-3;");
    m_lib.SetAngle(0.0f, 0.0f); // no direction: upright
    EXPECT_EQ(hpgl(L"A"), "PU0,0;PD3,0;PD0,0;PD-3,0;");
    m_lib.SetAngle(180.0f);
    EXPECT_FLOAT_EQ(m_lib.GetNarrowCoff().cos, -1.0f);
    EXPECT_FLOAT_EQ(m_lib.GetWideCoff().cos, -1.0f);
}

TEST_F(ShpFont, TruncatesTowardZero)
{
    ASSERT_TRUE(load(shape("*0A1A1,5,x", "1,030,030,038,038,038,0")));
    m_lib.SetXCoff(1, 2, 1); // half scale in x
    // The exact positions are 1.5, 3, 1.5, 0 and -1.5; the last becomes -1, not -2.
    EXPECT_EQ(hpgl(L"\xA1A1"), "PU0,0;PD1,0;PD3,0;PD1,0;PD0,0;PD-1,0;");
}

TEST_F(ShpFont, SelfReferringSubshapeEnds)
{
    ASSERT_TRUE(load(shape("*65,5,A", "1,010,7,65,0") + shape("*66,5,B", "1,7,65,7,65,0")));
    const QString one = hpgl(L"A");
    EXPECT_EQ(one.count("PD"), 17); // the outer shape and 16 nested calls
    EXPECT_TRUE(one.endsWith("PD17,0;"));
    int w = 0, h = 0, d = 0;
    ASSERT_TRUE(m_lib.GetCharSize(65, w, h, d));
    EXPECT_EQ(w, 17);
    // Two calls per shape: the work limit, not the depth, bounds this.
    EXPECT_LE(hpgl(L"B").count("PD"), 200001);
}

// A glyph that divides its scale by 5 and then calls itself: the divisor
// leaves the int range before the nesting ends.
const std::string kSelfScalingGlyph = "*65,\r\n010,3,5,7,65";

TEST_F(ShpFont, SelfScalingGlyphIsCutOffWhereItsScaleWouldLeaveTheIntRange)
{
    ASSERT_TRUE(load(kSelfScalingGlyph));
    int w = 0, h = 0, d = 0;
    ASSERT_TRUE(m_lib.GetCharSize(65, w, h, d));
    EXPECT_EQ(d, 1220703125) << "5^13, the last divisor that fits, not one held at the edge";
    // Fourteen unit steps at divisors 1, 5 and so on up to 5^13, summed over the last one: (5^14 -
    // 1) / 4 = 1525878906.
    EXPECT_EQ(w, 1525878906);
    EXPECT_EQ(h, 0);
    // 200 × 5^13 does not fit either: the reference leaves the transforms alone.
    EXPECT_FALSE(m_lib.SetCancaoChar(65, 200, 300));
    EXPECT_FALSE(m_lib.SetCancaoCharE(65, 180, 300));
    for (const Coff* coff : {&m_lib.GetWideCoff(), &m_lib.GetNarrowCoff()})
        EXPECT_EQ(std::vector<int>({coff->xNum, coff->xDen, coff->xSize}), std::vector<int>({1, 1, 50}));

    // The cut ends that glyph only.
    ASSERT_TRUE(load(kSelfScalingGlyph + "\r\n\r\n" + shape("*66,5,B", "1,010,0")));
    // The cut glyph advances 1.25, written as 1, with its pen up; B goes on from there.
    EXPECT_TRUE(hpgl(L"AB").endsWith("PU1,0;PD2,0;"));
}

TEST_F(ShpFont, PaintsAPath)
{
    ASSERT_TRUE(load(shape("*65,5,A", "1,8,(20,0),0")));
    QImage image(30, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 1));
        m_lib.ORender(&p, 5, 5, wchar_t('A'), false);
    }
    EXPECT_EQ(image.pixel(15, 5), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(15, 8), qRgb(255, 255, 255));
}

TEST_F(ShpFont, MissingFileFailsEveryLookup)
{
    EXPECT_FALSE(m_lib.LoadFont(m_dir.filePath("none.shp").toLocal8Bit().constData()));
    int w = 0, h = 0, d = 0;
    EXPECT_FALSE(m_lib.GetCharSize(65, w, h, d));
    EXPECT_EQ(hpgl(L"A"), "PU0,0;");
}

TEST(GongYueShu, ReducesByTheCommonDivisor)
{
    // One is the answer when a value is 0 or when only two of them share a divisor, as 4 and 6 do
    // beside 9.
    struct { int a, b, c, r; } cases[] = {{12, 18, 6, 6}, {7, 0, 3, 1}, {4, 6, 9, 1}, {8, 8, 8, 8}, {2, 1, 2, 1}};
    for (const auto& k : cases)
        EXPECT_EQ(GongYueShu(k.a, k.b, k.c), k.r) << k.a << "," << k.b << "," << k.c;
}

TEST(CharToUniCodeChar, PairsLeadAndTrailBytes)
{
    // setlocale returns storage that a later call may overwrite, so the name is copied for the
    // restore below.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8"));
    const CCharToUniCodeChar pair("A\xD2\xBB");
    ASSERT_EQ(pair.Length(), 2);
    EXPECT_EQ(pair[0], wchar_t('A'));
    // The two bytes are put together as they are, not decoded as UTF-8, which would give 0x04BB.
    EXPECT_EQ(pair[1], wchar_t(0xD2BB));
    EXPECT_EQ(pair.GetWChar()[2], 0);
    // Two characters counted, but the pair is cut: nothing read past the end.
    const CCharToUniCodeChar cut("\xD2\xBB\xD2");
    EXPECT_LE(cut.Length(), 1);
    std::setlocale(LC_CTYPE, saved.c_str());
    EXPECT_EQ(CCharToUniCodeChar("").GetWChar(), nullptr);
    EXPECT_EQ(CCharToUniCodeChar(nullptr).Length(), 0);
}

} // namespace
