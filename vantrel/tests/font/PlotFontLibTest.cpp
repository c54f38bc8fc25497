/*
 * Checks the way from font file bytes to placed glyphs: CHybFont reads the index,
 * PlotFontLib::Create turns its shapes into a sorted table, and FindPlotString gathers glyphs from
 * there into one PlotChar. The library is a single shared instance, so each test that uses it
 * calls Create first to put its own font in place. The PlotChar tests build their polylines by
 * hand and need no font.
 */
#include "FontTestUtil.h"

#include "Font/HybFont.h"
#include "Font/PlotChar.h"
#include "Font/PlotFontLib.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace {

// A nameless shape with one displacement of (dx, 0); it becomes two polylines, the stroke and a
// lone end point.
QByteArray line(int dx)
{
    return shape({0, 8, dx, 0, 0});
}

} // namespace

TEST(CHybFont, HeaderTerminatorPosition)
{
    struct Case { int title; bool found; };
    // The three terminator bytes must end within the first 500: 497 + 3 = 500 is found, 498 + 3 =
    // 501 is not. An empty title is refused as well.
    for (const Case& c : {Case{497, true}, Case{498, false}, Case{0, false}, Case{5, true}}) {
        QByteArray file = makeFont({{0xA3A1, line(3)}}, c.title);
        if (file.size() < 600)
            file.append(QByteArray(600 - file.size(), 'x'));
        CHybFont font;
        font.setContent(file);
        EXPECT_EQ(font.GetExactNum(), c.found ? 1 : 0) << "terminator at " << c.title;
    }
}

TEST(CHybFont, SkipsUnusableEntriesAndKeepsIndexInside)
{
    // Code 0 and an empty body are both skipped, leaving 0xA3A2. The two ranges put 8 bytes
    // between header and index, which the reader must step over.
    QByteArray file = makeFont({{0, shape({0, 1})}, {0xA3A1, QByteArray()}, {0xA3A2, line(2)}}, 10, 2);
    CHybFont font;
    font.setContent(file);
    EXPECT_EQ(font.GetExactNum(), 1);
    int len = 0;
    ushort code = 0;
    ASSERT_TRUE(font.GetFirstShape(len, code));
    EXPECT_EQ(code, 0xA3A2);
    EXPECT_FALSE(font.GetNextShape(len, code));

    // an entry pointing past the end of the file, and an index cut short
    QByteArray broken = makeFont({{0xA3A1, line(2)}, {0xA3A2, line(2)}});
    // Byte 31 is the low offset byte of the second entry; it turns offset 40 into 255, past the 45
    // bytes of the file.
    broken[10 + 3 + 6 + 8 + 4] = char(0xFF);
    CHybFont b;
    b.setContent(broken);
    EXPECT_EQ(b.GetExactNum(), 1);
    EXPECT_EQ(b.indexOf(0xA3A2, len), nullptr);
    CHybFont cut;
    cut.setContent(broken.left(10 + 3 + 6 + 4));
    EXPECT_EQ(cut.GetExactNum(), 0);
    EXPECT_EQ(cut.indexOf(0xA3A1, len), nullptr);
}

TEST(PlotFontLib, SortedTableDuplicatesAndEnds)
{
    const QByteArray file = makeFont({{0xA3A2, line(4)},
                                      {0xA3A1, line(2)},
                                      {0xA3A2, line(9)}, // duplicate: dropped
                                      {0xB0A1, line(6)},
                                      {0x0101, line(1)}});
    CHybFont font;
    font.setContent(file);
    PlotFontLib& lib = PlotFontLib::instance();
    ASSERT_TRUE(lib.Create(font));
    EXPECT_EQ(lib.count(), 4);
    for (ushort code : {ushort(0x0101), ushort(0xA3A1), ushort(0xA3A2), ushort(0xB0A1)})
        EXPECT_TRUE(lib.FindPlotChar(code)) << std::hex << code;
    // The first of two equal codes wins: width 4, not 9.
    EXPECT_EQ(lib.FindPlotChar(0xA3A2)->GetArea().maxX, 4);
    EXPECT_FALSE(lib.FindPlotChar(0x0100));
    EXPECT_FALSE(lib.FindPlotChar(0xB0A2));
    EXPECT_FALSE(lib.FindPlotChar(0xA3A5));
    EXPECT_EQ(lib.area().maxX, 6);

    // A and B are not in this font; '!' and '"' are.
    PlotChar out;
    // Characters without a glyph are left out and take no advance, yet the call succeeds: the
    // second glyph starts at 6, not 12.
    EXPECT_TRUE(lib.FindPlotString(QStringLiteral("!\x01\"\u4e2d"), out));
    ASSERT_EQ(out.GetPlNum(), 4);
    long n = 0;
    const float* second = out.GetPl(2, n);
    ASSERT_TRUE(second);
    EXPECT_FLOAT_EQ(second[0], 6.0f); // one advance of the library box
    EXPECT_FLOAT_EQ(second[1], 15.0f);

    PlotChar pair;
    // Two Latin-1 characters are joined into the code 0xB0A1; a lead byte alone draws nothing.
    lib.FindPlotString(QString(QChar(0xB0)) + QChar(0xA1), pair);
    ASSERT_EQ(pair.GetPlNum(), 2);
    const float* p = pair.GetPl(0, n);
    EXPECT_FLOAT_EQ(p[1], 0.0f); // double-byte glyphs sit on the base line
    PlotChar lead;
    lib.FindPlotString(QString(QChar(0xB0)), lead);
    EXPECT_EQ(lead.GetPlNum(), 0);
}

TEST(PlotChar, Operations)
{
    PlotChar g;
    g.AddPoint(0, 0, true);
    g.AddPointAtLastPl(10, 20);
    EXPECT_EQ(g.CalArea().maxY, 20);
    g.Scale(2, 3);
    EXPECT_EQ(g.GetArea().maxX, 20);
    EXPECT_EQ(g.GetArea().maxY, 60);
    PlotChar empty;
    g.Append(empty);
    EXPECT_EQ(g.GetPlNum(), 1);
    long n = 7;
    EXPECT_EQ(g.GetPl(-1, n), nullptr);
    EXPECT_EQ(n, 0);
    // Direction (0, 1) is a quarter turn to the left about the origin, so (20, 60) lands on (-60,
    // 20).
    g.Rotate(0, 0, 0, 1);
    float x = 0, y = 0;
    ASSERT_TRUE(g.GetLastPt(x, y));
    EXPECT_NEAR(x, -60, 1e-4);
    EXPECT_NEAR(y, 20, 1e-4);
    g.Rotate(0, 0, 0, 0); // a zero direction leaves it
    ASSERT_TRUE(g.GetLastPt(x, y));
    EXPECT_NEAR(x, -60, 1e-4);

    PlotChar a;
    a.AddPoint(0, 0, true);
    a.AddPointAtLastPl(1, 0);
    PlotChar b;
    b.AddPoint(1, 0, true);
    b.AddPointAtLastPl(2, 0);
    // Joining drops the shared point (1, 0): 2 + 2 - 1 = 3. AddAtStart below does so at (2, 0),
    // giving 4, and empties its argument.
    a.AddAtLast(b);
    EXPECT_EQ(a.GetTolPtNum(), 3);
    a.Reverse();
    ASSERT_TRUE(a.GetStartPt(x, y));
    EXPECT_FLOAT_EQ(x, 2);
    PlotChar c;
    c.AddPoint(5, 5, true);
    c.AddPointAtLastPl(2, 0);
    a.AddAtStart(c);
    EXPECT_EQ(a.GetTolPtNum(), 4);
    EXPECT_EQ(c.GetTolPtNum(), 0);
}

TEST(PlotChar, CopiesAndAssignmentsAreAlike)
{
    PlotChar glyph;
    glyph.SetChar(0x41);
    glyph.AddPoint(0, 0, true);
    glyph.AddPointAtLastPl(3, 4);
    glyph.AddPoint(1, 1, true);
    glyph.CalArea();
    PlotChar target;
    target.SetChar(0x7A);
    // Old content that the assignment must replace; a leftover would show as a third polyline.
    target.AddPoint(9, 9, true);
    const PlotChar copied(glyph);
    target = glyph;
    for (const PlotChar* c : {&copied, static_cast<const PlotChar*>(&target)}) {
        EXPECT_EQ(c->GetChar(), 0x41);
        EXPECT_EQ(c->GetPlNum(), 2);
        EXPECT_EQ(c->GetTolPtNum(), 3);
        EXPECT_EQ(c->GetArea().maxX, 3);
        EXPECT_EQ(c->GetArea().maxY, 4);
        float x = 0, y = 0;
        ASSERT_TRUE(c->GetLastPt(x, y));
        EXPECT_FLOAT_EQ(x, 1);
    }
}

TEST(PlotFontLib, GeneratedFontHasEveryPrintableCharacter)
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/font.fnt");
    ASSERT_TRUE(QFile::exists(path));
    CHybFont font;
    ASSERT_TRUE(font.LoadFont(path));
    EXPECT_EQ(font.GetExactNum(), 95);
    PlotFontLib& lib = PlotFontLib::instance();
    ASSERT_TRUE(lib.Create(font));
    for (int ch = 33; ch <= 126; ++ch) {
        const PlotChar* g = lib.FindPlotChar(lib.mapChar(ch));
        ASSERT_TRUE(g) << char(ch);
        EXPECT_GE(g->GetPlNum(), 2) << char(ch);
        EXPECT_TRUE(g->GetArea().IsValid()) << char(ch);
    }
    ASSERT_TRUE(lib.FindPlotChar(lib.mapChar(' ')));
    const PlotChar* a = lib.FindPlotChar(lib.mapChar('A'));
    EXPECT_EQ(a->GetArea().minY, 0);
    EXPECT_EQ(a->GetArea().maxY, 21);
    PlotChar text;
    lib.FindPlotString(QStringLiteral("A A"), text);
    float x = 0, y = 0;
    ASSERT_TRUE(text.GetLastPt(x, y));
    // The space takes a full advance, so the last A starts two box widths in.
    EXPECT_GT(x, 2 * lib.area().maxX);
}
