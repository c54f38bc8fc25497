/*
 * Puts short HPGL strings through CHPGLData and CHPGLPicture and compares what comes out as text,
 * numbers, bounds or pixels. Text goes in by assignment or SetData; MakeValid rewrites it in
 * place, so its effect is read back with toString after the call. The painting tests draw on a
 * white 100 by 100 image, where a changed pixel means that something was painted.
 */
#include "Hpgl/HPGLData.h"
#include "Hpgl/HPGLPicture.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace {

// `ok` is what MakeValid returns and `result` the text it leaves behind. The text is compared for
// refused input too: "PD10,10" without its semicolon gives false and stays as it was.
struct ValidCase
{
    const char* name;
    const char* text;
    bool ok;
    const char* result;
};

class MakeValid : public ::testing::TestWithParam<ValidCase> {};

TEST_P(MakeValid, NormalisesByKind)
{
    const ValidCase& c = GetParam();
    CHPGLData data;
    data = c.text;
    EXPECT_EQ(data.MakeValid(), c.ok) << c.name;
    EXPECT_EQ(data.toString().toStdString(), c.result) << c.name;
}

// In "PD10,10 PD20,20;" the missing semicolon goes in right before the next letter pair, so the
// blank stays ahead of it. With "DT*;LBab;c*PD1,1;" the label is "ab"; "c*" is left over as a
// command of its own and gets a semicolon. The labels in the DT rows follow no pen move, so theirs
// goes to 0,0.
const ValidCase kValid[] = {
    {"already valid", "IN;SP1;PU0,0;PD100,100;", true, "IN;SP1;PU0,0;PD100,100;"},
    {"no final semicolon", "PD10,10", false, "PD10,10"},
    {"trailing blanks after it", "PD1,1; \r\n", true, "PD1,1;"},
    {"second letter pair ends the first", "PD10,10 PD20,20;", true, "PD10,10 ;PD20,20;"},
    {"unknown pair copied to its semicolon", "ZZ1,X;PD1,1;", true, "ZZ1,X;PD1,1;"},
    {"lower case dropped", "pd1;PD1,1;", true, "PD1,1;"},
    // Labels then become strokes; without a font, a pen move to the label.
    {"label up to ETX", "PU5,5;LBa;b\x03PD1,1;", true, "PU5,5;PU5,5;PD1,1;"},
    // The walk ends labels at ETX only: a DT label ends at its ";".
    {"DT terminator", "DT*;LBab;c*PD1,1;", true, "DT*;PU0,0;c*;PD1,1;"},
    {"DT mode kept", "DT*,1;LBx*;PD1,1;", true, "DT*,1;PU0,0;PD1,1;"},
    {"DT semicolon back to ETX", "DT*;DT;LBx*\x03;", true, "DT*;DT;PU0,0;"},
    {"symbol mode", "SMa PD1,1;", true, "SMa;PD1,1;"},
};

INSTANTIATE_TEST_SUITE_P(Cases, MakeValid, ::testing::ValuesIn(kValid), ZanTest::CaseName());

// GetNextInstruction moves `pos` on and must leave it null after the last command. The bound of
// 100 ends a walk that does not, and the check on `pos` then fails instead of the test hanging.
std::vector<std::string> walk(const char* text)
{
    CHPGLData data;
    data = text;
    std::vector<std::string> out;
    CInstructionPos* pos = data.GetFirstInstructionPos();
    while (pos && out.size() < 100)
        out.push_back(data.GetNextInstruction(pos).toString().toStdString());
    EXPECT_EQ(pos, nullptr);
    return out;
}

TEST(HPGLData, WalksInstructions)
{
    EXPECT_EQ(walk("PU0,0;PD1,1;"), std::vector<std::string>({"PU0,0;", "PD1,1;"}));
    EXPECT_EQ(walk("LBa;b\x03;PD1,1;"), std::vector<std::string>({"LBa;b\x03;", "PD1,1;"}));
    EXPECT_EQ(walk("PD1,1;junk"), std::vector<std::string>({"PD1,1;"}));
    // An empty text still has a first position, so the walk gives one empty instruction, not an
    // empty list.
    EXPECT_EQ(walk(""), std::vector<std::string>({""}));
}

TEST(HPGLData, InstructionFields)
{
    std::vector<int> i;
    std::vector<float> f;
    CHPGLData::CInstruction("PD10,20;").GetInstructionField(i);
    EXPECT_EQ(i, std::vector<int>({10, 20}));
    // The empty field before the first comma is skipped, not read as 0. The vector still holds 10
    // and 20 from the call above, so the new numbers must replace them, not follow them.
    CHPGLData::CInstruction("PD,5,-6;").GetInstructionField(i);
    EXPECT_EQ(i, std::vector<int>({5, -6}));
    CHPGLData::CInstruction("SI0.5,1;").GetInstructionField(f);
    EXPECT_EQ(f, std::vector<float>({0.5f, 1.0f}));
    CHPGLData::CInstruction("IN;").GetInstructionField(i);
    EXPECT_TRUE(i.empty());
    EXPECT_EQ(CHPGLData::CInstruction("LBx\x03;").TestCmdType(), 6);
    // The literal is in two parts because D is a hex digit and would be taken into the escape
    // before it.
    EXPECT_EQ(CHPGLData::CInstruction(QString::fromUtf8("\xe4\xb8\x80" "D;")).TestCmdType(), -1);
}

TEST(HPGLData, LabelWithoutFontBecomesAPenMove)
{
    // The test program's folder (build/bin) has no Accessories folder.
    CHPGLData data;
    data = "PU100,50;LBA\x03;PD1,1;";
    ASSERT_TRUE(data.MakeValid());
    EXPECT_EQ(data.toString(), "PU100,50;PU100,50;PD1,1;");
}

TEST(HPGLPicture, Bounds)
{
    CHPGLPicture picture;
    QRect r;
    CHPGLData data;
    // The window alone sets the bound, though the line to 5000,5000 lies outside it. QRect takes
    // inclusive corners here, so a width of 1000 ends at 999.
    data = "PD5000,5000;IW0,0,1000,500;";
    EXPECT_TRUE(picture.GetBound(data, r));
    EXPECT_EQ(r, QRect(QPoint(0, 0), QPoint(999, 499)));
    // The circle of radius 30 around 100,50 reaches 130,80, hence the corner 129,79. The pen-up
    // move to 900,900 adds nothing.
    data = "PU0,0;PD100,50;CI30;PU900,900;";
    EXPECT_TRUE(picture.GetBound(data, r));
    EXPECT_EQ(r, QRect(QPoint(0, 0), QPoint(129, 79)));
    data = "PR;PD10,10,10,10;";
    EXPECT_TRUE(picture.GetBound(data, r));
    EXPECT_EQ(r, QRect(QPoint(0, 0), QPoint(19, 19)));
    data = "IN;PU5,5;";
    EXPECT_FALSE(picture.GetBound(data, r));
    EXPECT_EQ(r, QRect(QPoint(0, 0), QPoint(-1, -1)));
}

TEST(HPGLPicture, PaintsInThePenColour)
{
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(0, 0, 0), qRgb(255, 255, 0)};
    for (int pen = 1; pen <= 5; ++pen) {
        CHPGLData data;
        data.SetData(QStringLiteral("IW0,0,100,100;SP%1;PU0,30;PD99,30;").arg(pen));
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        data.Render(&p, QRect(0, 0, 100, 100));
        EXPECT_EQ(p.pen().color(), QColor(Qt::black)); // restored
        p.end();
        // y is flipped: plot y 30 is pixel row 99 - 30 + 1 = 70.
        EXPECT_EQ(image.pixel(50, 70), colours[pen - 1]) << pen;
        // Row 30 is where the line would land without the flip.
        EXPECT_EQ(image.pixel(50, 30), qRgb(255, 255, 255)) << pen;
    }
}

// A bound whose width or height does not fit a 32-bit integer is not
// painted, as an empty one is not: its extent is taken in 64 bits, never
// from QRect's own width() and height(), which overflow there.
TEST(HPGLPicture, BoundsTooLargeToPaintDrawNothing)
{
    // The first row is the control: the same line in a window that fits does paint. In the fifth,
    // -2000000000 to 2000000000 spans 4000000000, above 2147483647, though both ends fit.
    const struct
    {
        const char* text;
        bool painted;
    } cases[] = {
        {"IW0,0,100,100;PU0,30;PD99,30;", true},
        {"IW-2147483648,0,2147483647,100;PU0,30;PD99,30;", false},
        {"IW0,-2147483648,100,2147483647;PU0,30;PD99,30;", false},
        {"IW-2147483648,-2147483648,2147483647,2147483647;PU0,30;PD99,30;", false},
        {"IW-2000000000,0,2000000000,100;PU0,30;PD99,30;", false},
        // Numbers stop at 10^9; relative moves add up past the largest int.
        {"PR;PD1000000000,30,1000000000,0,1000000000,0;", false},
        {"PR;PD99,1000000000,0,1000000000,0,1000000000;", false},
        {"PR;PD1000000000,10,1000000000,0;CI1000000000;", false},
        {"PU0,30;PD-99,-30;", false},       // empty
    };
    for (const auto& c : cases) {
        CHPGLData data;
        data.SetData(QString::fromLatin1(c.text));
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QImage blank = image;
        QPainter p(&image);
        data.Render(&p, QRect(0, 0, 100, 100));
        EXPECT_EQ(p.pen().color(), QColor(Qt::black)) << c.text; // restored
        p.end();
        EXPECT_EQ(image != blank, c.painted) << c.text;
    }
}

TEST(HPGLData, StreamOperatorsAreNotInverse)
{
    CHPGLData data;
    data = "PD1,1;";
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << data;
    }
    // Writing gives a QString and then its length, while reading takes plain bytes up to a NUL.
    QDataStream in(bytes);
    QString text;
    quint32 length = 0;
    in >> text >> length;
    EXPECT_EQ(text, "PD1,1;");
    EXPECT_EQ(length, 6u);

    QByteArray raw("PU2,2;\0rest", 11);
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QDataStream rawIn(&buffer);
    CHPGLData read;
    rawIn >> read;
    EXPECT_EQ(read.toString(), "PU2,2;");
}

} // namespace
