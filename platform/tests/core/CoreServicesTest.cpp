/*
 * Runs the core services together inside the test sandbox: the logger, the application's folders
 * and command line, number parsing and formatting, and the loading of the plot plug-in. Log output
 * is observed through a capture object, while parsing is checked through the flags, value and text
 * of its result. The precision belongs to the whole process, so the test that changes it saves and
 * restores it.
 */
#include "LogCapture.h"
#include "TestSupport.h"

#include "DefaultLogger.h"
#include "Vantrel2.h"
#include "ZanCoreApplication.h"
#include "ZanLocale.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace ZanSystem;

TEST(DefaultLogger, ComposesWholeLines)
{
    ZanTest::LogCapture capture;
    TextLineComposer<char>* logger = DefaultLogger(LogError);
    ASSERT_TRUE(logger);
    *logger << QStringLiteral("first") << QStringLiteral("part");
    // Streaming only collects the pieces; the line is handed on by flush, which also brings the
    // logger back to the line start.
    EXPECT_FALSE(logger->isAtLineStart());
    logger->flush();
    EXPECT_TRUE(logger->isAtLineStart());
    writeLogLine(LogWarning, QString());
    EXPECT_EQ(capture.lines(LogError), QStringList{QStringLiteral("first part")});
    // An empty text still counts as a line, so the list holds one empty string and is not itself
    // empty.
    EXPECT_EQ(capture.lines(LogWarning), QStringList{QString()});
    // A value outside the known levels gives null, so a caller with a computed level must test the
    // pointer.
    EXPECT_EQ(DefaultLogger(LogLevel(42)), nullptr);
}

TEST(ZanCoreApplication, FoldersAndCommandLine)
{
    ZanCoreApplication* app = ZanCoreApplication::instance();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->appDataLocation(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // Were this path outside the sandbox, whatever tests store there would land in the user's own
    // data folder.
    EXPECT_TRUE(app->appDataLocation().startsWith(ZanTest::sandboxDir()));
    // The result is -1 when no argument asks for an immediate answer, and 0 once --version or
    // --help occurs, even behind another argument as in the last call.
    EXPECT_EQ(app->processCommandLine({}), -1);
    EXPECT_EQ(app->processCommandLine({QStringLiteral("user=x")}), -1);
    EXPECT_EQ(app->processCommandLine({QStringLiteral("--version")}), 0);
    EXPECT_EQ(app->processCommandLine({QStringLiteral("user=x"), QStringLiteral("--help")}), 0);
}

TEST(ZanLocale, ParsesExpressionsAndLengths)
{
    const ZanLocale locale{QLocale::c()};
    // The intermediate flag marks a text that is not valid yet but could become so with more
    // typing, such as "3+"; "abc" has neither flag.
    struct Case { const char* text; bool ok; bool intermediate; double value; };
    // Brackets bind first, so 2*(3+4) is 2*7 = 14, and division is not integral: 10/4-1 is 2.5-1 =
    // 1.5.
    const Case cases[] = {
        {"1.5", true, false, 1.5},
        {"2*(3+4)", true, false, 14.0},
        {"10/4-1", true, false, 1.5},
        {"-2", true, false, -2.0},
        {"", false, true, 0.0},
        {"3+", false, true, 0.0},
        {"abc", false, false, 0.0},
        {"1/0", false, true, 0.0}, // may still become 1/05
    };
    for (const Case& c : cases) {
        const ZanParseResult r = locale.parseExpression(QString::fromLatin1(c.text));
        EXPECT_EQ(r.ok, c.ok) << c.text;
        EXPECT_EQ(r.intermediate, c.intermediate) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
        }
    }
    // Lengths come back in centimetres whatever unit was typed: 15 mm is 1.5.
    EXPECT_DOUBLE_EQ(locale.parseLength(QStringLiteral("15mm")).value, 1.5);
    EXPECT_EQ(locale.formatNumber(1.5, ZanLocale::TrimZeros), QStringLiteral("1.5"));
    // The value goes in as centimetres: 2.54 / 2.54 is 1, written with both decimals because
    // TrimZeros is not given.
    EXPECT_EQ(locale.formatValue(2.54, LengthUnit::inch, ZanLocale::WithUnit), QStringLiteral("1.00 in"));
}

TEST(ZanLocale, ParseResultCarriesBothSuccessFlagsAndTheText)
{
    const ZanLocale locale{QLocale::c()};
    // As a number this is close to 1e300, which a double can hold; the product of two is near
    // 1e600 and exceeds the limit of about 1.8e308.
    const QString huge = QString(300, QLatin1Char('9'));
    struct Case { QString text; bool wellFormed; bool ok; };
    const Case cases[] = {
        {QStringLiteral(" 2*3 "), true, true},
        {QStringLiteral("2*"), false, false},
        {QStringLiteral("12x"), false, false},
        {huge + QLatin1Char('*') + huge, true, false}, // reads, but no finite value
    };
    for (const Case& c : cases) {
        const ZanParseResult r = locale.parseExpression(c.text);
        EXPECT_EQ(r.wellFormed, c.wellFormed) << qPrintable(c.text);
        EXPECT_EQ(r.ok, c.ok) << qPrintable(c.text);
        EXPECT_EQ(r.succeeded(), c.wellFormed && c.ok) << qPrintable(c.text);
        // The trimmed text is returned for refused input too.
        EXPECT_EQ(r.text, c.text.trimmed());
    }
    const ZanParseResult length = locale.parseLength(QStringLiteral(" 15mm "));
    EXPECT_TRUE(length.succeeded());
    EXPECT_EQ(length.text, QStringLiteral("15mm"));
}

TEST(Vantrel2, LoadsThePlotPluginThroughItsEntryPoint)
{
    // Where the build puts the plug-in, and where the core looks by default.
    EXPECT_EQ(QDir(ZanCoreApplication::pluginsDirectory()).canonicalPath(),
              QDir(QStringLiteral(ZAN_PLUGIN_DIR)).canonicalPath());
    Vantrel2* engine = Vantrel2::instance();
    ASSERT_TRUE(engine) << qPrintable(Vantrel2::loadError());
    EXPECT_EQ(Vantrel2::instance(), engine);
    EXPECT_TRUE(Vantrel2::loadError().isEmpty());
    // The meta-object names the concrete class, so the test needs no header of the plug-in.
    EXPECT_STREQ(engine->metaObject()->className(), "ZanSystem::Plot::VantrelImpl");
    QString error;
    // The tag is never closed, so the job is refused; the return value tells of the failure and
    // the last argument receives the code.
    EXPECT_FALSE(engine->addPlotJob(QStringLiteral("<plotJob"), PlotClientInfo(), error));
    EXPECT_EQ(error, QStringLiteral("INVALID_FORMAT"));
    engine->setCapablities(0);
    // Zero was set but 1 is read back: the lowest bit stays on.
    EXPECT_EQ(engine->capablities(), 1u);
    // No plotter is configured in this sandbox.
    EXPECT_TRUE(engine->localDeviceInfos().isEmpty());
}

TEST(ZanLocale, PercentagesRoundTripAsFactors)
{
    const ZanLocale locale{QLocale(QLocale::English)};
    EXPECT_EQ(locale.formatPercentage(1.0, ZanLocale::TrimZeros), QStringLiteral("100%"));
    EXPECT_EQ(locale.formatPercentage(0.125, ZanLocale::TrimZeros), QStringLiteral("12.5%"));
    EXPECT_EQ(locale.formatPercentage(0.5), QStringLiteral("50.00%"));
    // The expression is evaluated before the division by 100, so "50*2%" is 100 / 100 = 1.0, and
    // the sign may be left out, as " 12.5 " shows.
    const struct { const char* text; bool ok; double value; } cases[] = {
        {"150%", true, 1.5}, {" 12.5 ", true, 0.125}, {"50*2%", true, 1.0}, {"abc%", false, 0.0}, {"", false, 0.0}};
    for (const auto& c : cases) {
        const ZanParseResult r = locale.parsePercentage(QString::fromLatin1(c.text));
        EXPECT_EQ(r.succeeded(), c.ok) << c.text;
        // Compared for refused texts as well, which must therefore leave the value at 0.0.
        EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
    }
}

TEST(ZanLocale, DefaultPrecisionIsProcessWide)
{
    // New ZanLocale objects take their precision from this shared setting, so a changed value
    // would show up in later tests.
    const int saved = ZanLocale::userPrecision();
    ZanLocale::setUserPrecision(0);
    EXPECT_EQ(ZanLocale().precision(), 0);
    ZanLocale::setUserPrecision(saved);
    EXPECT_EQ(ZanLocale().precision(), saved);
}
