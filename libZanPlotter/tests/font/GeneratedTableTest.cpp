/*
 * Compares the font table made by the build with the Hershey source, and checks the tool functions
 * that write such tables. The BuiltTable tests point the plug-ins folder at the build tree and
 * read the table through PlotFont, as the program would. The PlotFontTool tests stay in memory:
 * they parse short Hershey texts and encode small glyphs, so the byte layout can be checked
 * exactly.
 */
#include "LogCapture.h"

#include "hershey/HersheyFont.h"
#include "Font/PlotFont.h"
#include "plotfont/PlotFontTable.h"
#include "PlotLogger.h"
#include "ZanCoreApplication.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

using ZanSystem::Plot::PlotFont;
using ZanSystem::Plot::PlotLogger;
namespace Tool = PlotFontTool;

namespace {

// An unreadable file gives an empty string, which parseHersheyFont() refuses, so the failure shows
// up in sourceGlyphs().
std::string readAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the source through the parser and the glyph builder again, giving the expected strokes
// without reading the table. The checks are EXPECT because ASSERT cannot be used in a function
// that returns a value.
std::vector<Tool::TableGlyph> sourceGlyphs()
{
    std::vector<Tool::HersheyGlyph> font;
    std::vector<Tool::TableGlyph> glyphs;
    std::string error;
    EXPECT_TRUE(Tool::parseHersheyFont(readAll(ZAN_HERSHEY_FONT), font, error)) << error;
    EXPECT_TRUE(Tool::buildGlyphs(font, glyphs, error)) << error;
    return glyphs;
}

// The built tree's plug-ins folder, where the build put the table.
class BuiltTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlotLogger::init();
        QDir fonts(QStringLiteral(ZAN_PLOTFONT_DIR));
        ASSERT_TRUE(fonts.exists(QStringLiteral("PLOTFNT.TBL")));
        // PlotFont looks for tables in plot/fonts below the plug-ins folder, so that folder lies
        // two levels up.
        fonts.cdUp();
        fonts.cdUp();
        ZanSystem::ZanCoreApplication::setPluginsDirectory(fonts.path());
    }
    void TearDown() override { ZanSystem::ZanCoreApplication::setPluginsDirectory(QString()); }
};

} // namespace

TEST_F(BuiltTable, ReadsBackGlyphByGlyph)
{
    const std::vector<Tool::TableGlyph> glyphs = sourceGlyphs();
    // Codes 32 to 126 alone make 95 glyphs. This also stops the test when the source could not be
    // read.
    ASSERT_GE(glyphs.size(), size_t(95));
    PlotFont font(QStringLiteral("PLOTFNT.TBL"));
    font.open();
    ASSERT_TRUE(font.isOpen());
    ZanTest::LogCapture capture;
    for (const Tool::TableGlyph& g : glyphs) {
        SCOPED_TRACE(g.code);
        const std::string records = Tool::encodeGlyphRecords(g);
        const QByteArray data = font.readGlyphData(g.code);
        // The raw bytes are compared first, then the parsed strokes, so a failure tells whether
        // the table or the parser is at fault.
        ASSERT_EQ(data, QByteArray(records.data(), int(records.size())));
        const QList<QList<QPointF>> lines = PlotFont::parseGlyphData(data);
        ASSERT_EQ(size_t(lines.size()), g.strokes.size());
        for (size_t s = 0; s < g.strokes.size(); ++s) {
            ASSERT_EQ(size_t(lines[int(s)].size()), g.strokes[s].size());
            for (size_t p = 0; p < g.strokes[s].size(); ++p)
                EXPECT_EQ(lines[int(s)][int(p)], QPointF(g.strokes[s][p].x, g.strokes[s][p].y));
        }
    }
    EXPECT_TRUE(capture.lines(ZanSystem::LogError).isEmpty());
}

TEST_F(BuiltTable, CoversPrintableAsciiWithinTheCell)
{
    PlotFont font(QStringLiteral("PLOTFNT.TBL"));
    const double size = 10;
    const double h = PlotFont::height(size);
    for (ushort code = 32; code <= 126; ++code) {
        SCOPED_TRACE(code);
        double advance = 0;
        const QList<QList<QPointF>> lines = font.charToPolylines(QChar(code), size, &advance);
        // Empty means the space was found in the table: a code that is missing would draw a box
        // instead.
        if (code == ' ') {
            EXPECT_TRUE(lines.isEmpty());
            continue;
        }
        ASSERT_FALSE(lines.isEmpty());
        // Glyphs are centred on the origin, so the limits are halves: at size 10 the line height
        // is 0.3969 and y may reach 0.19845 either way.
        for (const QList<QPointF>& line : lines) {
            for (const QPointF& p : line) {
                // Ink stays inside its own advance and inside the line.
                EXPECT_LE(std::abs(p.x()), advance / 2);
                EXPECT_LE(std::abs(p.y()), h / 2);
            }
        }
    }
    // The Latin-1 letters and signs of pattern labels are drawn, not boxed.
    for (const QChar c : QStringLiteral("ÀÉÎÕÜÇÑØßàéîõüçñøÿ°±×½")) {
        double advance = 0;
        const QList<QList<QPointF>> lines = font.charToPolylines(c, size, &advance);
        EXPECT_FALSE(lines.isEmpty()) << c.unicode();
        // A missing glyph is not empty either: it draws this box, so the check above is not
        // enough.
        EXPECT_NE(lines, QList<QList<QPointF>>{PlotFont::boxPolyline(0.6 * advance, 0.6 * h)}) << c.unicode();
    }
    // Capitals stand upright: the top of an I lies above its foot.
    const QList<QList<QPointF>> i = font.charToPolylines(QLatin1Char('I'), size);
    ASSERT_EQ(i.size(), 1);
    EXPECT_GT(i.first().first().y(), i.first().last().y());
}

TEST_F(BuiltTable, AcknowledgementTravelsWithTheTable)
{
    QFile ack(QStringLiteral(ZAN_PLOTFONT_DIR "/PLOTFNT-ACKNOWLEDGEMENT.txt"));
    ASSERT_TRUE(ack.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(ack.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("The Hershey Fonts were originally created by Dr.")));
    EXPECT_TRUE(text.contains(QStringLiteral("James Hurt")));
}

TEST(PlotFontTool, ParsesHersheyText)
{
    std::vector<Tool::HersheyGlyph> glyphs;
    std::string error;
    // A space, and a glyph whose coordinates run on over a line break.
    ASSERT_TRUE(Tool::parseHersheyFont("12345  1JZ\n  501  6I[RFJ[ R\nRFZ[\n", glyphs, error)) << error;
    ASSERT_EQ(glyphs.size(), size_t(2));
    // Coordinates are letters counted from R: J is 74 - 82 = -8 and Z is 90 - 82 = 8. The count of
    // 1 covers just this pair of margins, so no strokes follow.
    EXPECT_EQ(glyphs[0].left, -8);
    EXPECT_EQ(glyphs[0].right, 8);
    EXPECT_TRUE(glyphs[0].strokes.empty());
    EXPECT_EQ(glyphs[1].number, 501);
    // The pair " R" lifts the pen. The count of 6 includes it and the margins, leaving two strokes
    // of two points.
    ASSERT_EQ(glyphs[1].strokes.size(), size_t(2));
    EXPECT_EQ(glyphs[1].strokes[0][0].x, 0);
    EXPECT_EQ(glyphs[1].strokes[0][0].y, -12);
    EXPECT_EQ(glyphs[1].strokes[1][1].x, 8);
    EXPECT_EQ(glyphs[1].strokes[1][1].y, 9);

    // In order: no text, blank lines only, a count that is no number, three pairs promised but two
    // given, and coordinates outside the letter range.
    for (const char* bad : {"", "\n\n", "12345  xJZ\n", "12345  3JZRF\n", "12345  2JZ\x01\x01\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Tool::parseHersheyFont(bad, glyphs, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(PlotFontTool, RefusesWhatTheTableCannotHold)
{
    std::string bytes;
    std::string error;
    Tool::TableGlyph tooLong;
    tooLong.code = 0x41;
    tooLong.strokes.push_back(std::vector<Tool::HersheyPoint>(128));
    EXPECT_FALSE(Tool::encodeTable({tooLong}, bytes, error));
    tooLong.strokes.back().resize(127);
    EXPECT_TRUE(Tool::encodeTable({tooLong}, bytes, error)) << error;
    // A header of 4 bytes, an index entry of 6, two bytes before the points and three for each
    // point: 393 in all.
    EXPECT_EQ(bytes.size(), size_t(4 + 6 + 2 + 3 * 127));

    Tool::TableGlyph outside;
    outside.code = 0x42;
    // Coordinates are stored as signed bytes, so 127 is the largest.
    outside.strokes = {{{0, 0}, {128, 0}}};
    EXPECT_FALSE(Tool::encodeTable({outside}, bytes, error));

    Tool::TableGlyph twice;
    twice.code = 0x41;
    // tooLong was cut to 127 points and accepted above, so only the shared code 0x41 can cause
    // this refusal.
    EXPECT_FALSE(Tool::encodeTable({twice, tooLong}, bytes, error));
}

TEST(PlotFontTool, TableIsSortedWithOffsetsIntoTheGlyphArea)
{
    Tool::TableGlyph b;
    b.code = 0xF000;
    b.strokes = {{{1, 2}, {3, 4}}};
    Tool::TableGlyph a;
    a.code = 0x41;
    a.strokes = {{{-1, -2}}};
    std::string bytes;
    std::string error;
    ASSERT_TRUE(Tool::encodeTable({b, a}, bytes, error)) << error;
    // Little-endian throughout: the glyph count, then a code and an offset per glyph. Offsets
    // count from the end of the index, so 0x41 has 0 and 0xF000 has 5, the length of the first
    // glyph. The explicit length is needed because the literal contains zero bytes.
    const std::string expected("\x02\x00\x00\x00"
                               "\x41\x00\x00\x00\x00\x00"
                               "\x00\xF0\x05\x00\x00\x00"
                               "\x01\x00\x00\xFF\xFE"
                               "\x02\x00\x00\x01\x02\x01\x03\x04",
                               4 + 12 + 5 + 8);
    EXPECT_EQ(bytes, expected);
}
