/*
 * Checks how driver configuration XML is turned into a PlotDefaultDriverConfig, covering complete
 * documents, lenient and strict attributes, command texts and broken input. The tests up to the
 * last one go through read(), which passes the text to PlotDefaultProgGen::parseDriverConfig and
 * yields a record together with an error string that stays empty on success. The last test
 * connects the SAX handler to a QXmlSimpleReader itself, because it needs one handler to live
 * through two documents. Failing input has to give both a message and a record without half-read
 * values.
 */
#include "support/GeneratorFixtures.h"
#include "Device/Plotter/Generator/Default/PlotDefaultDriverConfigParser.h"
#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"

#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include <gtest/gtest.h>

using namespace ZanSystem::Plot;

namespace {

// The outcome comes back in two parts, so a caller has to look at the error text: a failed parse
// still returns a record, one that looks like a document with nothing in it.
PlotDefaultDriverConfig read(const QString& xml, QString& error)
{
    return PlotDefaultProgGen::parseDriverConfig(xml, error);
}

// Builds a small document around the attributes under test. The init command follows the
// coordinate system, so the refusal test can see that nothing after a bad coordSystem ends up in
// the record.
QString coord(const QString& attributes)
{
    return QStringLiteral("<driverConfig><coordSystem %1/><plotCommands><init>IN</init></plotCommands></driverConfig>")
        .arg(attributes);
}

} // namespace

TEST(DriverConfig, ReadsTheWorkedExampleDialect)
{
    QString error;
    const PlotDefaultDriverConfig c = read(GenTest::hpglDriverConfig(QStringLiteral("<knife>3</knife>")), error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(c.dpiX, 1016.0);
    EXPECT_EQ(c.dpiY, 1016.0);
    EXPECT_EQ(c.origin, PlotDefaultDriverConfig::BottomLeft);
    EXPECT_EQ(c.init, QStringLiteral("IN"));
    EXPECT_EQ(c.terminator, QStringLiteral(";"));
    EXPECT_EQ(c.separatorXY, QStringLiteral(","));
    EXPECT_EQ(c.separatorCoord, QStringLiteral(","));
    EXPECT_EQ(c.selectTool, QStringLiteral("SP"));
    EXPECT_EQ(c.pen, QStringList() << QStringLiteral("1"));
    EXPECT_EQ(c.knife, QStringList() << QStringLiteral("3"));
    EXPECT_EQ(c.moveTo, QStringLiteral("PU"));
    EXPECT_EQ(c.lineTo, QStringLiteral("PD"));
    EXPECT_TRUE(c.finish.isEmpty());
    EXPECT_TRUE(c.setWindow.isEmpty());
    // The same pair comes out in CutValuesAsReadNegativeIncluded when the attributes are empty or
    // unusable, so 120 and 0.1 are the fallback values.
    EXPECT_FLOAT_EQ(c.minCutAngle, 120.0f);
    EXPECT_FLOAT_EQ(c.minCutAlgleLineLength, 0.1f);
}

TEST(DriverConfig, RefusesBadCoordinateSystems)
{
    struct Case { const char* attributes; const char* message; };
    const Case cases[] = {
        { "dpiX=\"1016\" dpiY=\"1016\"", "missing origin attr in [coordSystem]" },
        { "origin=\"\" dpiX=\"1016\" dpiY=\"1016\"", "missing origin attr in [coordSystem]" },
        { "origin=\"BottomLeft\" dpiX=\"1016\" dpiY=\"1016\"", "invalid origin attr in [coordSystem]" },
        { "origin=\"bottom\" dpiX=\"1016\" dpiY=\"1016\"", "invalid origin attr in [coordSystem]" },
        { "origin=\"topLeft\" dpiX=\"0\" dpiY=\"1016\"", "invalid dpiX attr in [coordSystem]" },
        { "origin=\"topLeft\" dpiX=\"-1016\" dpiY=\"1016\"", "invalid dpiX attr in [coordSystem]" },
        { "origin=\"topLeft\" dpiX=\"abc\" dpiY=\"0\"", "invalid dpiX attr in [coordSystem]" },
        { "origin=\"topLeft\" dpiY=\"1016\"", "invalid dpiX attr in [coordSystem]" },
        { "origin=\"topLeft\" dpiX=\"inf\" dpiY=\"1016\"", "invalid dpiX attr in [coordSystem]" },
        { "origin=\"centerLeft\" dpiX=\"1016\" dpiY=\"0\"", "invalid dpiY attr in [coordSystem]" },
        { "origin=\"centerLeft\" dpiX=\"1016\" dpiY=\"x\"", "invalid dpiY attr in [coordSystem]" },
    };
    for (const Case& c : cases) {
        QString error;
        const PlotDefaultDriverConfig config = read(coord(QString::fromLatin1(c.attributes)), error);
        // Exact equality means these messages carry no position, unlike the malformed XML errors
        // further down, which must contain a line.
        EXPECT_EQ(error, QStringLiteral("driverConfig parse error:") + QString::fromLatin1(c.message))
            << c.attributes;
        // The record read so far is discarded.
        EXPECT_EQ(config.dpiX, 0.0) << c.attributes;
        // In the two centerLeft rows dpiX was a valid 1016 when dpiY failed, so the zero checked
        // before this shows that a good value read ahead of the error does not get out either.
        EXPECT_TRUE(config.init.isEmpty()) << c.attributes;
    }
}

TEST(DriverConfig, ReadsOriginsOffsetsAndAbsoluteFlag)
{
    struct Case { const char* attributes; int origin; double offsetX; bool absolute; };
    // The optional attributes are lenient where the dpi values are strict: an offset of x silently
    // becomes 0.0, and isAbsolute is true for the exact text true, so True gives false. The origin
    // column also fixes the numeric values of the enum: 0 for topLeft, 1 for bottomLeft, 2 for
    // centerLeft.
    const Case cases[] = {
        { "origin=\"topLeft\" dpiX=\"1\" dpiY=\"2\" coordinateOffsetX=\"1.5\" isAbsolute=\"true\"", 0, 1.5, true },
        { "origin=\"bottomLeft\" dpiX=\"1\" dpiY=\"2\" coordinateOffsetX=\"x\" isAbsolute=\"True\"", 1, 0.0, false },
        { "origin=\"centerLeft\" dpiX=\"1\" dpiY=\"2\"", 2, 0.0, false },
    };
    for (const Case& c : cases) {
        QString error;
        const PlotDefaultDriverConfig config = read(coord(QString::fromLatin1(c.attributes)), error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(config.origin, c.origin) << c.attributes;
        EXPECT_EQ(config.coordinateOffsetX, c.offsetX) << c.attributes;
        // No row sets the Y offset, so a value here would mean that the X offset had been stored
        // in the wrong field.
        EXPECT_EQ(config.coordinateOffsetY, 0.0) << c.attributes;
        EXPECT_EQ(config.isAbsolute, c.absolute) << c.attributes;
        EXPECT_EQ(config.dpiY, 2.0);
    }
}

TEST(DriverConfig, WithoutCoordinateSystemKeepsDefaults)
{
    QString error;
    // The init element sits directly under the root here, without plotCommands, and is still read.
    // A missing coordSystem is no error, so an empty error string does not promise a usable
    // resolution: both dpi values stay 0.
    const PlotDefaultDriverConfig c = read(QStringLiteral("<driverConfig><init>IN</init></driverConfig>"), error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(c.dpiX, 0.0);
    EXPECT_EQ(c.dpiY, 0.0);
    EXPECT_EQ(c.origin, PlotDefaultDriverConfig::BottomLeft);
    EXPECT_EQ(c.init, QStringLiteral("IN"));
}

TEST(DriverConfig, CutValuesAsReadNegativeIncluded)
{
    struct Case { const char* attributes; float angle; float length; };
    // Text that is no number, an empty text, nan and 1e40, which exceeds the float range of about
    // 3.4e38, fall back to the defaults without an error. Negative numbers are kept as they are,
    // so code using these fields cannot assume they are positive.
    const Case cases[] = {
        { "", 120.0f, 0.1f },
        { "minCutAngle=\"abc\" minCutAlgleLineLength=\"\"", 120.0f, 0.1f },
        { "minCutAngle=\"1e40\" minCutAlgleLineLength=\"nan\"", 120.0f, 0.1f },
        { "minCutAngle=\"-5\" minCutAlgleLineLength=\"-0.2\"", -5.0f, -0.2f },
        { "minCutAngle=\"90.5\" minCutAlgleLineLength=\"0.3\"", 90.5f, 0.3f },
    };
    for (const Case& c : cases) {
        QString error;
        const PlotDefaultDriverConfig config =
            read(GenTest::hpglDriverConfig(QString(), QString(), QString::fromLatin1(c.attributes)), error);
        ASSERT_TRUE(error.isEmpty());
        EXPECT_FLOAT_EQ(config.minCutAngle, c.angle) << c.attributes;
        EXPECT_FLOAT_EQ(config.minCutAlgleLineLength, c.length) << c.attributes;
    }
}

TEST(DriverConfig, PenListInDocumentOrderSkippingEmptyEntries)
{
    QString error;
    // Five pen elements give three entries, as both spellings of an empty element are dropped.
    // List positions therefore differ from element positions: pen 2 is the fourth element but has
    // index 1.
    const PlotDefaultDriverConfig c = read(QStringLiteral(
        "<driverConfig><plotCommands><pen>1</pen><pen></pen><pen/><pen>2</pen><pen>3</pen>"
        "<knife>K1</knife></plotCommands></driverConfig>"), error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(c.pen, QStringList() << QStringLiteral("1") << QStringLiteral("2") << QStringLiteral("3"));
    EXPECT_EQ(c.knife, QStringList() << QStringLiteral("K1"));
}

TEST(DriverConfig, TextsKeepBlanksLineBreaksAndExpandEscapes)
{
    QString error;
    const PlotDefaultDriverConfig c = read(QStringLiteral(
        "<driverConfig><plotCommands>\n"
        "  <terminator>\n    </terminator>\n"
        "  <init>\\027E\\065</init>\n"
        "  <moveTo>a&amp;b</moveTo>\n"
        "  <lineTo><![CDATA[<PD>]]></lineTo>\n"
        "  <unknown>ignored</unknown>\n"
        "</plotCommands></driverConfig>"), error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // Blank text is not empty text: the line break and four spaces survive untrimmed, since white
    // space can be a real terminator.
    EXPECT_EQ(c.terminator, QStringLiteral("\n    "));
    // The C++ literal's double backslash leaves \027 and \065 in the XML. The three digits are
    // decimal, so they give character 27 and character 65, which is A; read as octal they would
    // give 23 and 53 instead.
    EXPECT_EQ(c.init, QString(QChar(27)) + QStringLiteral("EA"));
    // A SAX reader may deliver one element's text in several pieces, for instance around an
    // entity, so the handler has to join them and not keep just the last.
    EXPECT_EQ(c.moveTo, QStringLiteral("a&b"));
    EXPECT_EQ(c.lineTo, QStringLiteral("<PD>"));
    // Text between the statement elements is not taken.
    EXPECT_TRUE(c.end.isEmpty());
}

TEST(DriverConfig, FrameAndWindowFlags)
{
    struct Case { const char* extra; bool winFirst; bool winAfter; bool nfFirst; bool lengthNeeded; };
    // These flags default to true, the opposite of isAbsolute. A missing or empty attribute keeps
    // true, and a given text counts as true when it is exactly true, so TRUE and no both switch a
    // flag off.
    const Case cases[] = {
        { "<setWindow>IW</setWindow><nextFrame>NF</nextFrame>", true, true, true, true },
        { "<setWindow isFirstNeeded=\"\" isAfterNextFrame=\"true\">IW</setWindow>", true, true, true, true },
        { "<setWindow isFirstNeeded=\"false\" isAfterNextFrame=\"TRUE\">IW</setWindow>", false, false, true, true },
        { "<nextFrame isFirstNeeded=\"no\" isFrameLengthNeeded=\"false\">NF</nextFrame>", true, true, false, false },
    };
    for (const Case& c : cases) {
        QString error;
        const PlotDefaultDriverConfig config = read(GenTest::hpglDriverConfig(QString::fromLatin1(c.extra)), error);
        ASSERT_TRUE(error.isEmpty());
        EXPECT_EQ(config.windowFirstNeeded, c.winFirst) << c.extra;
        EXPECT_EQ(config.windowAfterNextFrame, c.winAfter) << c.extra;
        EXPECT_EQ(config.nextFrameFirstNeeded, c.nfFirst) << c.extra;
        EXPECT_EQ(config.frameLengthNeeded, c.lengthNeeded) << c.extra;
    }
}

TEST(DriverConfig, MalformedXmlFailsWithReasonAndLine)
{
    // The first text breaks off after the init text has been seen, the second inside a tag that is
    // never closed, and the third has no markup at all.
    const QString texts[] = {
        QStringLiteral("<driverConfig><init>IN</driverConfig>"),
        QStringLiteral("<driverConfig>\n<coordSystem origin=\"topLeft\"\n</driverConfig>"),
        QStringLiteral("not xml at all"),
    };
    for (const QString& text : texts) {
        QString error;
        const PlotDefaultDriverConfig c = read(text, error);
        EXPECT_TRUE(error.startsWith(QStringLiteral("driverConfig parse error:"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral(" line:"))) << error.toStdString();
        EXPECT_TRUE(c.init.isEmpty());
    }
}

TEST(DriverConfig, OneReaderReadsDocumentsAfterEachOther)
{
    PlotDefaultDriverConfigParser parser;
    QXmlSimpleReader reader;
    // The reader does not take ownership of its handlers. The parser is declared before the
    // reader, so it outlives it. One object serves as content and error handler, which lets it put
    // the XML reader's complaint into its own error text.
    reader.setContentHandler(&parser);
    reader.setErrorHandler(&parser);
    QXmlInputSource first;
    first.setData(GenTest::hpglDriverConfig(QStringLiteral("<knife>3</knife>")));
    // Passing false turns incremental parsing off, so this call reads the whole document before it
    // returns.
    ASSERT_TRUE(reader.parse(&first, false));
    EXPECT_EQ(parser.result().knife.size(), 1);
    QXmlInputSource second;
    second.setData(QStringLiteral("<driverConfig/>"));
    // The second document has no commands and no coordinate system, so a pen, a knife or a
    // resolution found afterwards could only be left over from the first. The handler must start
    // each document with a fresh record.
    ASSERT_TRUE(reader.parse(&second, false));
    EXPECT_TRUE(parser.result().pen.isEmpty());
    EXPECT_TRUE(parser.result().knife.isEmpty());
    EXPECT_EQ(parser.result().dpiX, 0.0);
}
