/*
 * Checks PlotFont from its size formulas and the parsing of raw glyph bytes up to table files,
 * caching and damaged input. The table tests copy fixtures into a plug-ins folder of their own,
 * and PlotFont then finds them by bare file name. A glyph that cannot be read comes back as empty
 * data from readGlyphData() and as a box from charToPolylines(). Many tests therefore check the
 * result together with the error lines caught by LogCapture, since some refusals are logged and
 * others are silent.
 */
#include "FontFolder.h"
#include "LogCapture.h"

#include "Font/PlotFont.h"
#include "PlotLogger.h"

#include <QFile>

#include <gtest/gtest.h>

using ZanSystem::Plot::PlotFont;
using ZanSystem::Plot::PlotLogger;
using Polylines = QList<QList<QPointF>>;

namespace {

QList<QPointF> points(std::initializer_list<QPointF> list)
{
    return QList<QPointF>(list);
}

// The unscaled glyph from the scaled one, back in font units.
Polylines toFontUnits(const Polylines& scaled, double h)
{
    // Undoes the scaling and the centring: (50, 50) in font units is drawn at the origin. At size
    // 10, with h = 0.3969, a font x of 10 is drawn at (10 - 50) * 0.3969 / 100 = -0.15876 and
    // comes back as 10. Both axes are scaled by the line height, not by the advance.
    Polylines out;
    for (const QList<QPointF>& line : scaled) {
        QList<QPointF> l;
        for (const QPointF& p : line)
            l << QPointF(p.x() * 100.0 / h + 50.0, p.y() * 100.0 / h + 50.0);
        out << l;
    }
    return out;
}

// The sizes are asserted before any indexing. A failed ASSERT leaves only this helper, and the
// calling test goes on. The tolerance allows for rounding when scaled points are turned back into
// font units.
void expectSame(const Polylines& actual, const Polylines& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        ASSERT_EQ(actual[i].size(), expected[i].size()) << "polyline " << i;
        for (int j = 0; j < actual[i].size(); ++j) {
            EXPECT_NEAR(actual[i][j].x(), expected[i][j].x(), 1e-9) << i << "/" << j;
            EXPECT_NEAR(actual[i][j].y(), expected[i][j].y(), 1e-9) << i << "/" << j;
        }
    }
}

// The box drawn for a missing glyph is 0.6 of the character's own advance wide and 0.6 of the line
// height tall, so both the character and the size must be those of the drawing call. For an A at
// size 10 that is about 0.123 by 0.238.
bool isMissingBox(const Polylines& lines, QChar c, double size)
{
    const double a = PlotFont::charWidth(c, size);
    const double h = PlotFont::height(size);
    return lines == Polylines{PlotFont::boxPolyline(0.6 * a, 0.6 * h)};
}

} // namespace

TEST(PlotFontMeasures, HeightsAndAdvances)
{
    // 10 * 0.03528 * 1.125 = 0.3969. An advance is a share of this height: 0.5185 up to code
    // 0x00FF and 0.89 from 0x0100 on, so the two codes on either side of the step are both
    // checked.
    EXPECT_NEAR(PlotFont::height(10), 0.3969, 1e-12);
    EXPECT_NEAR(PlotFont::charWidth(QLatin1Char('A'), 10), 0.20579265, 1e-12);
    EXPECT_NEAR(PlotFont::charWidth(QChar(0x00FF), 10), 0.20579265, 1e-12);
    EXPECT_NEAR(PlotFont::charWidth(QChar(0x0100), 10), 0.353241, 1e-12);
    const double h = PlotFont::height(10);
    EXPECT_NEAR(PlotFont::textWidth(QStringLiteral("A") + QChar(0x4E2D), 10), 0.5185 * h + 0.89 * h, 1e-12);
    EXPECT_EQ(PlotFont::textWidth(QString(), 10), 0.0);
    EXPECT_NEAR(PlotFont::height(27), 27 * 0.03528 * 1.125, 1e-12);
}

TEST(PlotFontMeasures, BoxPolylineIsClosedAndCentred)
{
    // Five points for four corners: the first is repeated to close the outline. A width of 2 and a
    // height of 4 give x of -1 and 1 and y of -2 and 2.
    EXPECT_EQ(PlotFont::boxPolyline(2, 4),
              points({{-1, -2}, {-1, 2}, {1, 2}, {1, -2}, {-1, -2}}));
}

TEST(PlotFontParse, StrokeRecords)
{
    auto bytes = [](std::initializer_list<int> values) {
        QByteArray a;
        for (int v : values)
            a.append(char(v));
        return a;
    };
    PlotLogger::init();
    struct Case
    {
        const char* name;
        QByteArray data;
        Polylines expected;
    };
    // After one leading byte come records of operation, x and y: 0 starts a new polyline, 1 draws
    // a line and 2 gives the control point of a curve that ends at the next record's point. The
    // curve here runs from (0, 0) to (80, 0) with control point (40, 80), so its midpoint is x =
    // 0.5 * 40 + 0.25 * 80 = 40 and y = 0.5 * 80 = 40.
    const Case cases[] = {
        {"too short", bytes({0, 0}), {}},
        {"only the first point, y missing", bytes({0, 0, 5}), {points({{5, 0}})}},
        {"two strokes", bytes({0, 0, 10, 20, 1, 50, 90, 0, 30, 50, 1, 70, 50}),
         {points({{10, 20}, {50, 90}}), points({{30, 50}, {70, 50}})}},
        {"curve adds its midpoint", bytes({0, 0, 0, 0, 2, 40, 80, 1, 80, 0}),
         {points({{0, 0}, {40, 40}, {80, 0}})}},
        {"two moves in a row", bytes({0, 0, 10, 10, 0, 20, 20, 1, 30, 30}),
         {points({{10, 10}}), points({{20, 20}, {30, 30}})}},
        {"unknown operation skipped", bytes({0, 0, 10, 10, 7, 99, 99, 1, 20, 20}),
         {points({{10, 10}, {20, 20}})}},
        {"record without its y byte ignored", bytes({0, 0, 10, 10, 1, 20}), {points({{10, 10}})}},
        {"signed bytes", bytes({0, 0, 0x80, 0x7F, 1, 0xFF, 0x81}), {points({{-128, 127}, {-1, -127}})}},
        {"first operation not read", bytes({0, 9, 1, 2, 1, 3, 4}), {points({{1, 2}, {3, 4}})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that an error line is blamed on the data that caused it.
        ZanTest::LogCapture capture;
        expectSame(PlotFont::parseGlyphData(c.data), c.expected);
        EXPECT_TRUE(capture.lines(ZanSystem::LogError).isEmpty());
    }
}

TEST(PlotFontParse, CurveInLastRecordLogsAndKeepsEarlierPoints)
{
    PlotLogger::init();
    ZanTest::LogCapture capture;
    // The curve is the last record, so no end point follows and no midpoint can be worked out. The
    // points before it, (10, 10) and (20, 20), must survive. The length is given because the
    // literal starts with zero bytes.
    const QByteArray data("\0\0\x0a\x0a\x01\x14\x14\x02\x1e\x1e", 10);
    expectSame(PlotFont::parseGlyphData(data), {points({{10, 10}, {20, 20}})});
    EXPECT_EQ(capture.lines(ZanSystem::LogError),
              QStringList{QStringLiteral("invalid glyh data length, failed to parse bezier point")});
}

// The folder is made with the fixture, before SetUp(), and is removed after the test, so tables
// added by one test are not seen by another.
class PlotFontTable : public ::testing::Test
{
protected:
    void SetUp() override { PlotLogger::init(); }
    ZanTest::FontFolder m_folder;
};

TEST_F(PlotFontTable, ReadsEveryGlyphOfTheIndex)
{
    m_folder.add(QStringLiteral("glyphs.tbl"));
    PlotFont font(QStringLiteral("glyphs.tbl"));
    // readGlyphData() does not open the file by itself; charToPolylines() does, which is why other
    // tests can draw without calling open().
    EXPECT_TRUE(font.readGlyphData(0x41).isEmpty()) << "a closed font reads nothing";
    font.open();
    ASSERT_TRUE(font.isOpen());
    ZanTest::LogCapture capture;
    // Smallest code, inner codes, and a code that sorts last only unsigned.
    EXPECT_EQ(font.readGlyphData(0x20), QByteArray(1, '\0'));
    EXPECT_EQ(font.readGlyphData(0x41), QByteArray("\0\0\x0a\x14\x01\x32\x5a\x01\x5a\x14\x00\x1e\x32\x01\x46\x32", 16));
    EXPECT_EQ(font.readGlyphData(0x4E2D), QByteArray("\0\0\x80\x7f\x01\x7f\x80", 7));
    EXPECT_EQ(font.readGlyphData(0xF000), QByteArray("\0\0\x01\x02\x01\x03\x04", 7));
    // One leading byte and three records of three bytes.
    for (quint16 code : {0x42, 0x43, 0x44, 0x45})
        EXPECT_EQ(font.readGlyphData(code).size(), 10) << code;
    // Codes below the first, in the gaps and above the last. A search that ends between two
    // entries must give nothing rather than a neighbour, and a code that is simply absent is not
    // logged as an error.
    for (quint16 code : {0x00, 0x21, 0x46, 0x4E2C, 0xFFFF})
        EXPECT_TRUE(font.readGlyphData(code).isEmpty()) << code;
    EXPECT_TRUE(capture.lines(ZanSystem::LogError).isEmpty());
}

TEST_F(PlotFontTable, GlyphsAreScaledAndCentred)
{
    m_folder.add(QStringLiteral("glyphs.tbl"), QStringLiteral("PLOTFNT.TBL"));
    PlotFont font(QStringLiteral("PLOTFNT.TBL"));
    double advance = 0;
    double height = 0;
    const Polylines a = font.charToPolylines(QLatin1Char('A'), 10, &advance, &height);
    EXPECT_NEAR(advance, 0.20579265, 1e-12);
    EXPECT_NEAR(height, 0.3969, 1e-12);
    expectSame(toFontUnits(a, height), {points({{10, 20}, {50, 90}, {90, 20}}), points({{30, 50}, {70, 50}})});
    // (50, 50) is the origin; 100 units are one line height.
    expectSame(font.charToPolylines(QChar(0x4E2D), 20, &advance),
               {points({{-178 * PlotFont::height(20) / 100, 77 * PlotFont::height(20) / 100},
                        {77 * PlotFont::height(20) / 100, -178 * PlotFont::height(20) / 100}})});
    // The -178 and 77 above are the extreme byte values less the centre: -128 - 50 and 127 - 50.
    // The ink may thus reach outside the advance, which depends on the code alone.
    EXPECT_NEAR(advance, PlotFont::height(20) * 0.89, 1e-12);
    EXPECT_TRUE(font.charToPolylines(QLatin1Char(' '), 10).isEmpty());
    // The B is a curve, so its middle point is the computed midpoint and not the control point
    // stored in the table.
    expectSame(toFontUnits(font.charToPolylines(QLatin1Char('B'), 10), PlotFont::height(10)),
               {points({{0, 0}, {40, 40}, {80, 0}})});
    // Null pointers for the measures are allowed.
    EXPECT_EQ(font.charToPolylines(QLatin1Char('C'), 10, nullptr, nullptr).size(), 2);
}

TEST_F(PlotFontTable, ParsedGlyphsAreCachedMissingOnesAreNot)
{
    m_folder.add(QStringLiteral("glyphs.tbl"), QStringLiteral("PLOTFNT.TBL"));
    PlotFont font(QStringLiteral("PLOTFNT.TBL"));
    const Polylines a = font.charToPolylines(QLatin1Char('A'), 10);
    EXPECT_TRUE(font.charToPolylines(QLatin1Char(' '), 10).isEmpty());
    // The space and the Z differ here: the space is known to be empty and is cached as such, while
    // the Z is missing and is not cached.
    EXPECT_TRUE(isMissingBox(font.charToPolylines(QLatin1Char('Z'), 10), QLatin1Char('Z'), 10));

    // With the table gone, cached glyphs (the empty space too) still draw.
    font.close();
    ASSERT_TRUE(QFile::remove(m_folder.fontsPath() + QStringLiteral("/PLOTFNT.TBL")));
    ZanTest::LogCapture capture;
    EXPECT_EQ(font.charToPolylines(QLatin1Char('A'), 10), a);
    EXPECT_TRUE(font.charToPolylines(QLatin1Char(' '), 10).isEmpty());
    EXPECT_TRUE(capture.lines(ZanSystem::LogError).isEmpty()) << "cached glyphs need no file";
    // A glyph at another size is scaled from the cache.
    EXPECT_EQ(toFontUnits(font.charToPolylines(QLatin1Char('A'), 30), PlotFont::height(30)).first().first(),
              QPointF(10, 20));

    // An uncached glyph tries the file each time; a table put back is used.
    EXPECT_TRUE(isMissingBox(font.charToPolylines(QLatin1Char('C'), 10), QLatin1Char('C'), 10));
    EXPECT_TRUE(isMissingBox(font.charToPolylines(QLatin1Char('C'), 10), QLatin1Char('C'), 10));
    // One line for each of the two tries: the failure is not remembered, so every call for an
    // uncached glyph goes back to the file.
    EXPECT_EQ(capture.lines(ZanSystem::LogError),
              QStringList() << QStringLiteral("can not open font table file:PLOTFNT.TBL")
                            << QStringLiteral("can not open font table file:PLOTFNT.TBL"));
    // The same font object picks the table up again, without a call to open().
    m_folder.add(QStringLiteral("glyphs.tbl"), QStringLiteral("PLOTFNT.TBL"));
    EXPECT_EQ(font.charToPolylines(QLatin1Char('C'), 10).size(), 2);
}

TEST(PlotFontFolder, MissingFontsFolderDrawsBoxesSilently)
{
    PlotLogger::init();
    ZanTest::FontFolder folder(false);
    ZanTest::LogCapture capture;
    PlotFont font(QStringLiteral("PLOTFNT.TBL"));
    font.open();
    EXPECT_FALSE(font.isOpen());
    // Even the space draws a box here, because only a table can tell that it is empty. Without a
    // fonts folder nothing is logged, whereas a missing file in an existing folder logs an error.
    for (QChar c : QStringLiteral("A ") + QChar(0x4E2D))
        EXPECT_TRUE(isMissingBox(font.charToPolylines(c, 12), c, 12));
    EXPECT_TRUE(capture.lines(ZanSystem::LogError).isEmpty());
}

TEST_F(PlotFontTable, DamagedTablesAreRefused)
{
    struct Case
    {
        const char* file;
        const char* message; // null: refused without a message
    };
    const Case cases[] = {
        {"header-short.tbl", "can not read font table file:"},
        {"header-count-negative.tbl", nullptr},
        {"header-count-too-large.tbl", "can not read font table file:"},
        {"truncated-glyph.tbl", "can not read font table file:"},
        {"offset-past-end.tbl", "can not read font table file:"},
        {"offset-negative.tbl", "can not seek font table file:"},
        {"count-negative.tbl", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromLatin1(c.file);
        m_folder.add(name);
        PlotFont font(name);
        ZanTest::LogCapture capture;
        EXPECT_TRUE(isMissingBox(font.charToPolylines(QLatin1Char('A'), 10), QLatin1Char('A'), 10));
        // The log line is the message followed by the file name. With a null message the expected
        // list is empty, so any error line at all fails the case.
        const QStringList expected =
            c.message ? QStringList{QString::fromLatin1(c.message) + name} : QStringList();
        EXPECT_EQ(capture.lines(ZanSystem::LogError), expected);
        // The second try goes through the other entry point and has to log the same line once
        // more, hence the doubled list.
        EXPECT_TRUE(font.readGlyphData(0x41).isEmpty());
        EXPECT_EQ(capture.lines(ZanSystem::LogError), expected + expected) << "refused again, the same way";
    }
}

TEST_F(PlotFontTable, AssignmentTakesTheOtherFileName)
{
    m_folder.add(QStringLiteral("glyphs.tbl"));
    PlotFont font(QStringLiteral("glyphs.tbl"));
    font.open();
    ASSERT_TRUE(font.isOpen());
    // With the same name the assignment leaves the open file alone.
    font = PlotFont(QStringLiteral("glyphs.tbl"));
    EXPECT_TRUE(font.isOpen()) << "same name: nothing changes";
    // Puts the A into the cache, so that the box after the next assignment proves that the cache
    // was dropped with the old name.
    EXPECT_EQ(font.charToPolylines(QLatin1Char('A'), 10).size(), 2);
    font = PlotFont(QStringLiteral("other.tbl"));
    EXPECT_FALSE(font.isOpen());
    EXPECT_EQ(font.fileName(), QStringLiteral("other.tbl"));
    ZanTest::LogCapture capture;
    EXPECT_TRUE(isMissingBox(font.charToPolylines(QLatin1Char('A'), 10), QLatin1Char('A'), 10))
        << "the old table's glyphs are not kept";
    EXPECT_EQ(capture.lines(ZanSystem::LogError),
              QStringList{QStringLiteral("can not open font table file:other.tbl")});
}

// Cuts the fixture at every length from 0 to one byte short of the whole. A glyph may then be
// missing, but it must never come back shortened: data that is not empty has to equal what the
// uncut table gives.
TEST_F(PlotFontTable, TableCutAnywhereGivesWholeGlyphsOrNone)
{
    QFile whole(ZanTest::FontFolder::fixturePath(QStringLiteral("glyphs.tbl")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QList<quint16> codes{0x20, 0x41, 0x42, 0x43, 0x44, 0x45, 0x4E2D, 0xF000};
    PlotFont reference(QStringLiteral("glyphs.tbl"));
    m_folder.add(QStringLiteral("glyphs.tbl"));
    // Opened only now, once the fixture has been copied; building the font above did not need the
    // file.
    reference.open();
    QMap<quint16, QByteArray> expected;
    for (quint16 code : codes)
        expected[code] = reference.readGlyphData(code);

    for (int length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        QFile cut(m_folder.fontsPath() + QStringLiteral("/cut.tbl"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write(bytes.left(length));
        // Closing writes the bytes out before the font opens the file.
        cut.close();
        // A new font for each length, so no open file or cached glyph is carried over from the
        // previous cut.
        PlotFont font(QStringLiteral("cut.tbl"));
        font.open();
        int found = 0;
        for (quint16 code : codes) {
            const QByteArray data = font.readGlyphData(code);
            if (!data.isEmpty()) {
                EXPECT_EQ(data, expected[code]) << code;
                ++found;
            }
        }
        // The last glyph ends the file: no cut table gives them all.
        EXPECT_LT(found, codes.size());
    }
    // The refusals' log lines must not reach the next test's capture.
    ZanTest::LogCapture().flushEvents();
}
