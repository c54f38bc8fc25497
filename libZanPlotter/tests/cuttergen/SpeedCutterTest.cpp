/*
 * Pins the binary statements of the PlotterSpeed generator, byte by byte. Most tests build a
 * PlotterSpeedProgGenCore from a driver config read by readConfig and compare one statement in
 * hex, either with bytes written out here or with a fixture. The later ones send whole graphs
 * through generatePrograms, where those statements are put together. Numbers stand low byte first
 * in 16 bits, so 401 reads 91 01.
 */
#include "CutterGenSupport.h"
#include "LogCapture.h"
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "Device/Plotter/Generator/PlotterSpeed/PlotterSpeedPrefWidgetImpl.h"
#include "Device/Plotter/Generator/PlotterSpeed/PlotterSpeedProgGen.h"
#include "Device/Plotter/Generator/PlotterSpeed/PlotterSpeedProgGenCore.h"

#include <memory>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;
using namespace CutterGen;

namespace {

// Binary statements need no separators; tools as the shipped models have them.
const QString kCommands = QStringLiteral("<selectTool>\\159\\084</selectTool><pen>\\001</pen><knife>\\002</knife>");

PlotterSpeedProgGen* speedCutter()
{
    return dynamic_cast<PlotterSpeedProgGen*>(PlotProgGen::getGenerator(QStringLiteral("PlotterSpeed")));
}

// A failed parse is reported but the config is still returned, so one bad text may show up as
// further failures in the calling test.
PlotDefaultDriverConfig readConfig(const QString& xml)
{
    QString error;
    const PlotDefaultDriverConfig config = speedCutter()->parseDriverConfig(xml, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return config;
}

// The first four arguments are all doubles, so a swapped pair compiles silently; the order is
// contour before maximum, speeds before accelerations as the fields are set. Other fields keep
// their defaults.
PlotterSpeedProgGenPref pref(double contourSpeed, double maximumSpeed, double contourA, double maximumA,
                             bool reduce = false)
{
    PlotterSpeedProgGenPref p;
    p.contourSpeed = contourSpeed;
    p.maximumSpeed = maximumSpeed;
    p.contourA = contourA;
    p.maximumA = maximumA;
    p.reduceFrameSize = reduce;
    return p;
}

} // namespace

TEST(SpeedCutterPreference, ReadingTheText)
{
    struct Case
    {
        const char* what;
        QString xml;
        QString error;
        double contourSpeed, maximumSpeed, contourA, maximumA;
        bool reduce;
    };
    // An absent maximumA inside a readable tag is 0, not the default 10. Speeds are checked in
    // tenths against -32768 to 32767: 3276.8 gives 32768 and falls back to 110, while -3276.8 and
    // 3276.7 sit on the limits and are kept.
    const Case cases[] = {
        { "empty", QString(), QString(), 110, 140, 10, 10, false },
        { "not XML", QStringLiteral("<preferenceSpeed"), QStringLiteral("invalid preferenceSpeed xml"), 110, 140, 10, 10,
          false },
        { "other root", QStringLiteral("<preference/>"), QStringLiteral("preferenceSpeed tag is missing"), 110, 140, 10,
          10, false },
        { "every attribute",
          QStringLiteral("<preferenceSpeed contourSpeed=\"90.5\" maximumSpeed=\"120\" contourA=\"8\" maximumA=\"12\" "
                         "reduceFrameSize=\"true\" plotOrder=\"drawOneCutOne\"/>"),
          QString(), 90.5, 120, 8, 12, true },
        { "no maximumA, a word in another case",
          QStringLiteral("<preferenceSpeed contourSpeed=\"1\" maximumSpeed=\"2\" contourA=\"3\" reduceFrameSize=\"True\"/>"),
          QString(), 1, 2, 3, 0, false },
        // Tenths beyond a signed 16-bit field are not wrapped: the default is sent.
        { "beyond the fields",
          QStringLiteral("<preferenceSpeed contourSpeed=\"3276.8\" maximumSpeed=\"-3276.8\" contourA=\"nan\" "
                         "maximumA=\"3276.7\"/>"),
          QStringLiteral("contourSpeed out of range, the default is used contourA out of range, the default is used"),
          110, -3276.8, 10, 3276.7, false },
    };
    for (const Case& c : cases) {
        QString error;
        const PlotterSpeedProgGenPref p = speedCutter()->parseProgGenPref(c.xml, error);
        EXPECT_EQ(error, c.error) << c.what;
        // plotOrder stays 0 even in the case whose text asks for drawOneCutOne: this reader does
        // not take it over.
        EXPECT_EQ(p.plotOrder, 0) << c.what;
        EXPECT_DOUBLE_EQ(p.contourSpeed, c.contourSpeed) << c.what;
        EXPECT_DOUBLE_EQ(p.maximumSpeed, c.maximumSpeed) << c.what;
        EXPECT_DOUBLE_EQ(p.contourA, c.contourA) << c.what;
        EXPECT_DOUBLE_EQ(p.maximumA, c.maximumA) << c.what;
        EXPECT_EQ(p.reduceFrameSize, c.reduce) << c.what;
    }
}

TEST(SpeedCutter, TheDefaultSpeedBlockAndInitStatement)
{
    PlotterSpeedProgGenCore core(sheet(10, 5), PlotterSpeedProgGenPref(), PlotDevicePlotterPref(),
                                 readConfig(driverConfig(kCommands)), PlotterModel());
    EXPECT_EQ(hex(core.Speed()), hexFixture(QStringLiteral("speed-default-block.hex")));
    EXPECT_EQ(hex(core.initStmt()), hexFixture(QStringLiteral("speed-default-init.hex")));

    // The escapes in the driver config are decimal: \013 is byte 13, which is 0D in hex. The
    // terminator is added once, after the whole init statement.
    PlotterSpeedProgGenCore withTerminator(sheet(10, 5), PlotterSpeedProgGenPref(), PlotDevicePlotterPref(),
                                           readConfig(driverConfig(kCommands + QStringLiteral("<terminator>\\013</terminator>"))),
                                           PlotterModel());
    EXPECT_EQ(hex(withTerminator.initStmt()), hexFixture(QStringLiteral("speed-default-init.hex")) + QStringLiteral(" 0D"));
}

TEST(SpeedCutter, SpeedsAreTenthsRoundedHalfAwayFromZeroInSixteenBits)
{
    struct Case
    {
        double value;
        const char* field;
    };
    const Case cases[] = {
        { 110.25, "4F 04" },   // 1102.5 -> 1103
        { -0.25, "FD FF" },    // -2.5 -> -3
        { 0.04, "00 00" },
        { 6553.6, "00 00" },   // 65536: the low 16 bits
        { qQNaN(), "00 00" },  // no number is no speed
        { 1e300, "FF FF" },    // clamped before rounding, never overflowing
    };
    for (const Case& c : cases) {
        // The preference is built by hand and so bypasses the range check of parseProgGenPref;
        // that is how 6553.6 gets as far as the field.
        PlotterSpeedProgGenCore core(sheet(10, 5), pref(c.value, 140, 10, 10), PlotDevicePlotterPref(),
                                     readConfig(driverConfig(kCommands)), PlotterModel());
        // The contour speed is the two bytes after the first three, low byte first: 1103 is 044F
        // in hex and is sent as 4F 04.
        EXPECT_EQ(hex(core.Speed().mid(3, 2)), QLatin1String(c.field)) << c.value;
    }
    EXPECT_EQ(PlotterSpeedProgGenCore::roundAway(2.5), 3);
    EXPECT_EQ(PlotterSpeedProgGenCore::roundAway(-2.5), -3);
    EXPECT_EQ(PlotterSpeedProgGenCore::roundAway(-1e300), -PlotDefaultProgGenCore::kMaxDots);
}

TEST(SpeedCutter, CoordinatesAreThreeBytesEach)
{
    PlotterSpeedProgGenCore core(sheet(10, 5), PlotterSpeedProgGenPref(), PlotDevicePlotterPref(),
                                 readConfig(driverConfig(kCommands + QStringLiteral("<separatorXY>,</separatorXY>"))),
                                 PlotterModel());
    // Each coordinate is a zero byte and then the low 16 bits. 1000 is 03E8, sent as E8 03; 70000
    // is 11170 in hex and loses its top digit, leaving 70 11; -1 becomes FF FF. The 2C between
    // them is the comma set as separatorXY.
    const int point[2] = { 1000, 70000 };
    EXPECT_EQ(hex(core.coordLexical(point, 2)), QStringLiteral("00 E8 03 2C 00 70 11"));
    const int negative[1] = { -1 };
    EXPECT_EQ(hex(core.coordLexical(negative, 1)), QStringLiteral("00 FF FF"));
    EXPECT_EQ(core.coordLexical(point, 0), QString());
}

TEST(SpeedCutter, TheNextFrameCarriesTheFrameLengthOrItsHalf)
{
    struct Case
    {
        QString nextFrame;
        bool reduce;
        const char* statement;
    };
    // Sheets 4.01 cm long: frames of 401 dots.
    const Case cases[] = {
        { QString(), true, "9F 46 2F 00 C8 00" },
        { QString(), false, "9F 46 2F 00 91 01" },
        { QStringLiteral("<nextFrame isFrameLengthNeeded=\"false\">x</nextFrame>"), true, "9F 46" },
    };
    // The frame of 401 dots is sent as 91 01 and its half as C8 00, which is 200: the half dot is
    // dropped. With isFrameLengthNeeded false the length is left out even though reduce is set,
    // and the text x is not written.
    for (const Case& c : cases) {
        PlotterSpeedProgGenCore core(sheet(4.01, 5), pref(110, 140, 10, 10, c.reduce), PlotDevicePlotterPref(),
                                     readConfig(driverConfig(kCommands + c.nextFrame)), PlotterModel());
        EXPECT_EQ(hex(core.nextFrameStmt()), QLatin1String(c.statement)) << c.statement;
    }
    // This roll is built without a frame length, so there is no next frame to announce. The roll
    // program further down gets its 4.01 cm through the settings.
    PlotterSpeedProgGenCore rollCore(roll(5), PlotterSpeedProgGenPref(), PlotDevicePlotterPref(),
                                     readConfig(driverConfig(kCommands)), PlotterModel());
    EXPECT_EQ(rollCore.nextFrameStmt(), QString());
}

TEST(SpeedCutter, AWholeSheetProgram)
{
    // One object for the pen and one for the knife, so the fixture covers a tool change within a
    // single frame.
    const PlotGraphInfo g = graph({ canvas(10, 5, {
        object({ polyline(QStringLiteral("pen0"), { QPointF(1, 1), QPointF(2, 1) }) }),
        object({ polyline(QStringLiteral("knife"), { QPointF(1, 2), QPointF(3, 2) }) }) }) });
    // The window and next frame the driverConfig asks for are not written
    // for the first frame.
    const QString config = driverConfig(kCommands + QStringLiteral("<setWindow>W</setWindow><nextFrame>F</nextFrame>"));
    QString error;
    const QStringList programs = speedCutter()->generatePrograms(g, settings(config, sheet(10, 5)), error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(programs.size(), 1);
    EXPECT_EQ(hex(programs.first()), hexFixture(QStringLiteral("speed-program-sheet.hex")));
    EXPECT_EQ(programs.first().toLatin1().size(), programs.first().size());
}

TEST(SpeedCutter, AKnifePathStartingWithALineIsCutFromItsOwnPoints)
{
    const PlotGraphInfo g = graph({ canvas(10, 5, { object({ path(QStringLiteral("knife"),
                                                                   { line({ QPointF(1, 2), QPointF(3, 2) }) }) }) }) });
    QString error;
    const QStringList programs = speedCutter()->generatePrograms(g, settings(driverConfig(kCommands), sheet(10, 5)), error);
    ASSERT_EQ(programs.size(), 1);
    // With no move before it, the line's own first point is the start. The first statement goes to
    // x = 5A, 90 dots, 0.1 cm before that start; the second to 64, 100 dots; the last holds both
    // ends, 100 and 2C 01, 300 dots. The y is C8, 200 dots, throughout.
    const QString cut = hex(bytes(QStringLiteral("9F 46 88 84 86 80 9E 00 00 01 00 5A 00 00 C8 00 "
                                                 "9F 46 88 84 86 80 9E 00 00 01 00 64 00 00 C8 00 "
                                                 "81 00 00 04 00 64 00 00 C8 00 00 2C 01 00 C8 00")));
    EXPECT_TRUE(hex(programs.first()).contains(cut));
}

TEST(SpeedCutter, LaterFramesOnARollBeginWithThePenAndTheirNextFrame)
{
    // The second canvas is empty but still gets its frame. In the expected bytes 9F 54 01 is the
    // selectTool and pen of kCommands, decimal 159, 84 and 1, and 91 01 is the frame of 401 dots.
    const PlotGraphInfo g = graph({
        canvas(4.01, 5, { object({ polyline(QStringLiteral("knife"), { QPointF(1, 2), QPointF(3, 2) }) }) }),
        canvas(4.01, 5, {}),
    });
    QString error;
    const QStringList programs =
        speedCutter()->generatePrograms(g, settings(driverConfig(kCommands), roll(5), QString(), 4.01), error);
    ASSERT_EQ(programs.size(), 1);
    // Tool up, pen 1, next frame of 401 dots, then the closing pen-up, pen, end.
    EXPECT_TRUE(hex(programs.first()).endsWith(QStringLiteral("9F 54 01 9F 46 2F 00 91 01 9F")))
        << hex(programs.first()).toStdString();
}

// A config with a pen and no knife is enough here, while the PlotterCutter page needs a knife.
// Only a config that cannot be read gives null, with one logged error.
TEST(SpeedCutter, ThePreferencePageNeedsOnlyAReadableDriverConfig)
{
    PlotterModel model;
    model.driverConfig = driverConfig(QStringLiteral("<pen>1</pen>"));
    std::unique_ptr<AbstractPlotterPrefWidget> page(speedCutter()->createPrefWidget(model, PlotterConfig()));
    EXPECT_NE(dynamic_cast<PlotterSpeedPrefWidgetImpl*>(page.get()), nullptr);

    ZanTest::LogCapture log;
    model.driverConfig = QStringLiteral("<driverConfig");
    EXPECT_EQ(speedCutter()->createPrefWidget(model, PlotterConfig()), nullptr);
    ASSERT_EQ(log.lines(LogError).size(), 1);
    // Only the prefix is compared, so the XML parser's own wording after the colon may vary.
    EXPECT_TRUE(log.lines(LogError).first().startsWith(QStringLiteral("driver config passer errordriverConfig parse error:")));
}

// A wrong root tag is not fatal. The sheet and commands are those of the default init test, so the
// program must begin with the same fixture, which shows that the default speeds were sent.
TEST(SpeedCutter, ABadPreferenceIsAWarningAndTheDefaultsAreSent)
{
    ZanTest::LogCapture log;
    QString error;
    const QStringList programs = speedCutter()->generatePrograms(
        graph({ canvas(10, 5, {}) }), settings(driverConfig(kCommands), sheet(10, 5), QStringLiteral("<x/>")), error);
    ASSERT_EQ(programs.size(), 1);
    EXPECT_TRUE(hex(programs.first()).startsWith(hexFixture(QStringLiteral("speed-default-init.hex"))));
    EXPECT_EQ(log.lines(LogWarning), QStringList() << QStringLiteral("preferenceSpeed tag is missing"));
}
