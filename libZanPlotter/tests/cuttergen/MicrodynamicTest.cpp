/*
 * The Microdynamic generator writes a binary file held in a QString, one character per byte: a
 * header, one 16-byte block per line, a closing block and an end mark. The tests generate programs
 * from small drawings and compare them as hexadecimal text, either whole against a fixture or
 * block by block through lineBlocks(). The limits of the number fields, the order of the lines and
 * the growth of the buffer are covered too. Two tests call the core's static functions directly,
 * for sorting and for appending bytes.
 */
#include "CutterGenSupport.h"
#include "Device/Plotter/Generator/Microdynamic/MicrodynamicProgGen.h"
#include "Device/Plotter/Generator/Microdynamic/MicrodynamicProgGenCore.h"
#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "ZanErrors.h"

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;
using namespace CutterGen;

namespace {

const int kHeader = 112;  // bytes
const int kBlock = 16;    // bytes
// 112 + 16 + 4 = 132, the size of a program without lines and without driverConfig statements.
const int kEmptyFile = 132; // bytes: header, closing block, end mark

// All templates empty: the program is exactly the line file.
const QString kConfig = driverConfig(QString());

PlotProgGen* microdynamic()
{
    return PlotProgGen::getGenerator(QStringLiteral("Microdynamic"));
}

// The number of programs is left to the caller, since sheets give one program each while a roll
// here gives one in total.
QStringList generate(const PlotGraphInfo& g, const PlotProgGenSettings& s)
{
    QString error;
    const QStringList programs = microdynamic()->generatePrograms(g, s, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return programs;
}

// The line blocks of a file, as hexadecimal text each.
QStringList lineBlocks(const QString& file)
{
    QStringList blocks;
    // The last 20 bytes are the closing block and the end mark, so the loop stops before them. An
    // empty file of 132 bytes gives no block (112 + 16 > 112), one of 148 bytes exactly one. It
    // fits only programs without init or end statements, which would shift the offsets.
    for (int at = kHeader; at + kBlock <= file.size() - kBlock - 4; at += kBlock)
        blocks << hex(file.mid(at, kBlock));
    return blocks;
}

} // namespace

TEST(Microdynamic, IsRegisteredAsADefaultGenerator)
{
    ASSERT_NE(microdynamic(), nullptr);
    EXPECT_NE(dynamic_cast<MicrodynamicProgGen*>(microdynamic()), nullptr);
    EXPECT_NE(dynamic_cast<PlotDefaultProgGen*>(microdynamic()), nullptr);
}

TEST(Microdynamic, WorkedLineFiles)
{
    struct Case
    {
        const char* fixture;
        QList<ObjectInfo> objects;
    };
    // A roll 60 cm wide (6000 dots) and a canvas 79.99 cm long (8000 dots).
    const Case cases[] = {
        { "microdynamic-one-line.hex",
          { object({ path(QStringLiteral("pen0"), { move(1.0, 0.5), line(0.4, 0.6) }) }) } },
        { "microdynamic-no-lines.hex", {} },
        // Moves alone record nothing.
        { "microdynamic-no-lines.hex", { object({ path(QStringLiteral("pen0"), { move(1.0, 0.5), move(3, 3) }) }) } },
    };
    for (const Case& c : cases) {
        const QStringList programs = generate(graph({ canvas(79.99, 60, c.objects) }), settings(kConfig, roll(60)));
        ASSERT_EQ(programs.size(), 1) << c.fixture;
        // Both sides pass through hex(), so spacing, letter case and comments in the fixture do
        // not matter, and a failure prints readable bytes.
        EXPECT_EQ(hex(programs.first()), hexFixture(QString::fromLatin1(c.fixture))) << c.fixture;
        // Sent as Latin-1, each character is its byte.
        EXPECT_EQ(programs.first().toLatin1().size(), programs.first().size());
    }
    // Checks the fixture against kEmptyFile, which the buffer test below relies on.
    EXPECT_EQ(bytes(hexFixture(QStringLiteral("microdynamic-no-lines.hex"))).size(), kEmptyFile);
}

TEST(Microdynamic, NumbersAreBigEndianWithNegativeXInTwosComplement)
{
    // An X offset of -0.01 cm puts X at -1 dot; 655 cm is 65508 dots (FF E4),
    // the roll's width at 254 dpi.
    const QString config = driverConfig(QString(), QStringLiteral("coordinateOffsetX=\"-0.01\""));
    const PlotGraphInfo g =
        graph({ canvas(10, 655, { object({ path(QStringLiteral("pen0"), { move(0, 0), line(0, 655) }) }) }) });
    const QStringList programs = generate(g, settings(config, roll(655)));
    ASSERT_EQ(programs.size(), 1);
    // After the four leading bytes come x and y of the first end, then x and y of the second, with
    // four bytes for an x and two for a y. Here both x are FF FF FF FF for -1, and y runs from 00
    // 00 to FF E4.
    EXPECT_EQ(lineBlocks(programs.first()),
              QStringList() << QStringLiteral("0F 0E 00 00 FF FF FF FF 00 00 FF FF FF FF FF E4"));
}

TEST(Microdynamic, APaperWiderThanSixteenBitsIsRefused)
{
    // 701 cm at 254 dpi is 70108 dots: written as its low 16 bits it would
    // put every line elsewhere.
    const PlotGraphInfo g =
        graph({ canvas(10, 701, { object({ path(QStringLiteral("pen0"), { move(0, 0), line(0, 699.9125) }) }) }) });
    QString error;
    EXPECT_TRUE(microdynamic()->generatePrograms(g, settings(kConfig, roll(701)), error).isEmpty());
    // The message also gives the largest width that fits: 65535 / 100.0125 is 655.268, cut down to
    // 655.26 cm.
    EXPECT_EQ(error, QStringLiteral("paper 701 cm wide is 70108 dots across at 254 dpi: the program holds at most "
                                    "65535 dots (a paper at most 655.26 cm wide)"));
    // A sheet as wide is refused as well, before any of its canvases.
    error.clear();
    // The error text was cleared first, so a match can only come from this call. The canvases hold
    // no lines at all, hence the paper width alone decides.
    EXPECT_TRUE(microdynamic()->generatePrograms(graph({ canvas(10, 701, {}), canvas(10, 701, {}) }),
                                                 settings(kConfig, sheet(20, 701)), error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("at most 65535 dots"))) << error.toStdString();
}

TEST(Microdynamic, FarPointsAreClampedToTheDeviceRangeBeforeRounding)
{
    // Turning 1e15 cm or infinity straight into an int is undefined in C++, so the limit has to be
    // applied while the value is still floating point.
    const PlotGraphInfo g = graph(
        { canvas(10, 10, { object({ path(QStringLiteral("pen0"), { move(0, 0), line(1e15, 0), line(qInf(), 0) }) }) }) });
    const QStringList programs = generate(g, settings(kConfig, roll(10)));
    ASSERT_EQ(programs.size(), 1);
    // x = INT_MAX / 4 dots, the core's limit
    EXPECT_EQ(lineBlocks(programs.first()),
              QStringList() << QStringLiteral("0F 0E 00 00 00 00 00 00 00 00 1F FF FF FF 00 00")
                            << QStringLiteral("0F 0E 00 00 1F FF FF FF 00 00 1F FF FF FF 00 00"));
}

TEST(Microdynamic, LinesAreStoredLeftEndFirstAndSortedByX)
{
    // Drawn right to left: (5,1) -> (3,1) -> (1,2) -> (4,2).
    const PlotGraphInfo g = graph({ canvas(20, 10, { object({ polyline(
        QStringLiteral("pen0"), { QPointF(5, 1), QPointF(3, 1), QPointF(1, 2), QPointF(4, 2) }) }) }) });
    const QStringList programs = generate(g, settings(kConfig, roll(10)));
    ASSERT_EQ(programs.size(), 1);
    // The stroke order is lost. The first line drawn, from 500 to 300, has its ends swapped and
    // moves to the back because its left end, 300, is the largest. The two others share the left
    // end 100.
    EXPECT_EQ(lineBlocks(programs.first()),
              QStringList() << QStringLiteral("0F 0E 00 00 00 00 00 64 00 C8 00 00 01 2C 00 64")  // (100,200)-(300,100)
                            << QStringLiteral("0F 0E 00 00 00 00 00 64 00 C8 00 00 01 90 00 C8")  // (100,200)-(400,200)
                            << QStringLiteral("0F 0E 00 00 00 00 01 2C 00 64 00 00 01 F4 00 64")); // (300,100)-(500,100)
}

TEST(Microdynamic, TheShellSortLeavesEqualLeftEndsWhereItsGapsPutThem)
{
    using Record = MicrodynamicProgGenCore::lineRecord;
    // The tag in y1 shows the order: with a gap of 2 the first record
    // jumps over its equal.
    Record records[] = { { 2, 0xA, 0, 0 }, { 2, 0xB, 0, 0 }, { 1, 0xC, 0, 0 }, { 5, 0xD, 0, 0 } };
    // With a gap of 2, A (x 2) is compared with C (x 1) and swapped, giving C, B, A, D. The pass
    // with a gap of 1 finds nothing left to move, so B stays ahead of A although A came first. A
    // stable sort would give C, A, B, D and change the files.
    MicrodynamicProgGenCore::sortLines(records, 4);
    QList<int> order;
    for (const Record& r : records)
        order << r.y1;
    EXPECT_EQ(order, (QList<int>{ 0xC, 0xB, 0xA, 0xD }));

    MicrodynamicProgGenCore::sortLines(records, 0); // nothing to sort, nothing touched
    EXPECT_EQ(records[0].y1, 0xC);
}

TEST(Microdynamic, EverySheetCarriesOnlyItsOwnLines)
{
    // Sheets 50 cm long: frames of 5000 dots, closing at 5001.
    const PlotGraphInfo g = graph({
        canvas(50, 30, { object({ polyline(QStringLiteral("pen0"), { QPointF(1, 1), QPointF(2, 1) }) }) }),
        canvas(50, 30, { object({ polyline(QStringLiteral("pen0"), { QPointF(3, 1), QPointF(4, 1), QPointF(4, 2) }) }) }),
    });
    const QStringList programs = generate(g, settings(kConfig, sheet(50, 30)));
    ASSERT_EQ(programs.size(), 2);
    // The line from 1 to 2 cm appears as 00 64 to 00 C8, which is 100 to 200 dots. Nothing from
    // the second canvas may show up here.
    EXPECT_EQ(lineBlocks(programs.at(0)), QStringList() << QStringLiteral("0F 0E 00 00 00 00 00 64 00 64 00 00 00 C8 00 64"));
    EXPECT_EQ(lineBlocks(programs.at(1)).size(), 2);
    for (const QString& p : programs) {
        // The closing block sits 20 bytes before the end. 13 89 is 5001, one past the frame of
        // 5000 dots, and 0B B8 is 3000, the 30 cm width.
        EXPECT_EQ(hex(p.mid(p.size() - 20, 16)), QStringLiteral("1A 0E 00 00 00 00 13 89 00 00 00 00 13 89 0B B8"));
        EXPECT_EQ(hex(p.right(4)), QStringLiteral("04 00 05 00"));
    }
}

TEST(Microdynamic, TheDriverConfigStatementsSurroundTheFile)
{
    // The finish template holds a word that is easy to spot, because this generator must not write
    // it. The init statement gets the terminator, the end statement does not.
    const QString config = driverConfig(QStringLiteral("<init>IN</init><terminator>;</terminator>"
                                                       "<finish>never</finish><end>END</end>"));
    const QStringList programs = generate(graph({ canvas(79.99, 60, {}) }), settings(config, roll(60)));
    ASSERT_EQ(programs.size(), 1);
    EXPECT_EQ(programs.first(),
              QStringLiteral("IN;") + bytes(hexFixture(QStringLiteral("microdynamic-no-lines.hex"))) + QStringLiteral("END"));
}

TEST(Microdynamic, ManyLinesOutgrowTheFirstBufferBlockAndAllAreWritten)
{
    // More records than the first 512 KiB block counts (48 bytes each).
    const int count = 2 * MicrodynamicProgGenCore::Indice_Max_Buffer_Lignes_Fichier_STD
                      / MicrodynamicProgGenCore::kBytesPerRecord + 10;
    QList<QPointF> points;
    // The bound is inclusive because count lines need count + 1 points. x runs from 0 to 9.99 cm
    // and starts again with y one step higher, so the lines arrive far from sorted.
    for (int i = 0; i <= count; ++i)
        points << QPointF(0.01 * (i % 1000), 0.01 * (i / 1000));
    const PlotGraphInfo g = graph({ canvas(20, 20, { object({ polyline(QStringLiteral("pen0"), points) }) }) });
    const QStringList programs = generate(g, settings(kConfig, roll(20)));
    ASSERT_EQ(programs.size(), 1);
    // Taking the block as 524288 bytes of 48 each, count is 21845 + 10 = 21855 and the program is
    // 132 + 16 * 21855 = 349812 bytes long. A record lost while the buffer grows would shorten it.
    EXPECT_EQ(programs.first().size(), kEmptyFile + kBlock * count);
    const QStringList blocks = lineBlocks(programs.first());
    // Each byte takes three characters, so x1, bytes 4 to 7 of the block, starts at 12 and spans
    // 11. Upper-case hexadecimal text of equal width compares like the number as long as x is not
    // negative. Every 997th pair is enough of a sample.
    for (int i = 1; i < blocks.size(); i += 997)
        EXPECT_LE(blocks.at(i - 1).mid(12, 11), blocks.at(i).mid(12, 11)) << i; // x1 ascending
}

TEST(Microdynamic, WritingABlockNeedsALengthThatIsNotNegative)
{
    const char data[] = "abc";
    QByteArray file("x");
    const int zero = 0;
    const int three = 3;
    const int negative = -1;
    // A length of zero is valid and appends nothing.
    MicrodynamicProgGenCore::IO_Ecriture_Block(file, &zero, data, true);
    EXPECT_EQ(file, QByteArray("x"));
    // The three bytes are appended whether the last argument is true or false, and the closing
    // zero of the array stays out because the length decides.
    MicrodynamicProgGenCore::IO_Ecriture_Block(file, &three, data, false);
    MicrodynamicProgGenCore::IO_Ecriture_Block(file, &three, data, true);
    EXPECT_EQ(file, QByteArray("xabcabc"));
    // A null pointer and a negative length both raise an AssertionError. The cast gives the two
    // list entries one common type.
    for (const int* length : { static_cast<const int*>(nullptr), &negative }) {
        try {
            MicrodynamicProgGenCore::IO_Ecriture_Block(file, length, data, true);
            ADD_FAILURE() << "no AssertionError";
        } catch (const AssertionError& e) {
            EXPECT_EQ(errorText(e), QStringLiteral("Invalid Operation"));
        }
    }
    // The failed calls added nothing, so the length is checked before the file is touched.
    EXPECT_EQ(file, QByteArray("xabcabc"));
}
