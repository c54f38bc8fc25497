/*
 * Checks how streamed pieces become lines: they are joined by single blanks, held until flush and
 * then handed to a virtual method. Small sinks override that method and keep what they receive, so
 * narrow, wide and console composers are tested without real output. The last tests cover the
 * default logger, which is shared and must be enabled again, and the HTML helper.
 */
#include "LogCapture.h"

#include "Console.h"
#include "DefaultLogger.h"
#include "InlineHelp.h"
#include "Utility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZanSystem;

namespace {

// Collects finished lines for either character type; one entry is added per flush.
template <class Char>
class LineSink : public TextLineComposer<Char>
{
public:
    void printLine(const std::basic_string<Char>& line) override { lines.push_back(line); }
    std::vector<std::basic_string<Char>> lines;
};

class WideSink : public InlineHelp
{
public:
    void printLine(const std::wstring& line) override { lines.push_back(line); }
    std::vector<std::wstring> lines;
};

class RecordingConsole : public Console
{
public:
    // Keeps the newline flag next to the text, because the console passes the line end as an
    // argument and not as a character.
    void print(const QString& text, bool newline) override { printed.append(qMakePair(text, newline)); }
    QList<QPair<QString, bool>> printed;
};

} // namespace

TEST(TextLineComposer, NarrowValuesAreJoinedByOneBlank)
{
    LineSink<char> sink;
    sink << "cut" << QStringLiteral("Größe") << std::string("ok");
    sink.flush();
    // No blank comes before this piece: the flush has put the sink back at the line start.
    sink << QStringLiteral("next");
    sink.flush();
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0], std::string("cut ") + QStringLiteral("Größe").toUtf8().constData() + " ok");
    EXPECT_EQ(sink.lines[1], "next");
}

TEST(TextLineComposer, WideValuesKeepOneElementPerCharacter)
{
    WideSink sink;
    EXPECT_EQ(sink.m_infoLevel, 2);
    EXPECT_EQ(sink.m_duration, 1);
    sink << L"Pick" << QStringLiteral("the ärmel") << "point";
    sink.flush();
    ASSERT_EQ(sink.lines.size(), 1u);
    // The umlaut is a single wide element here, where UTF-8 would take two bytes.
    EXPECT_EQ(sink.lines[0], std::wstring(L"Pick the \u00e4rmel point"));
    QString back;
    Utility::stringConvert(sink.lines[0], back);
    EXPECT_EQ(back, QStringLiteral("Pick the ärmel point"));
}

TEST(TextLineComposer, EmptyFlushStillWritesALine)
{
    LineSink<wchar_t> sink;
    sink.flush();
    // Flushing at the line start is not skipped, so two calls give two empty lines.
    sink.flush();
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_TRUE(sink.lines[0].empty());
    EXPECT_TRUE(sink.isAtLineStart());
}

TEST(TextLineComposer, DisabledComposerComposesNothing)
{
    LineSink<char> sink;
    sink.setEnabled(false);
    // Pieces streamed while disabled are dropped at once and not kept for later. The flush below
    // still writes a line, an empty one, and enabling again brings back only new text.
    sink << "hidden" << QStringLiteral("text");
    EXPECT_TRUE(sink.isAtLineStart());
    sink.flush();
    sink.setEnabled(true);
    sink << "shown";
    sink.flush();
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0], "");
    EXPECT_EQ(sink.lines[1], "shown");
}

TEST(TextLineComposer, ConsoleHandsWholeLinesToPrintAndKeepsItsLevel)
{
    RecordingConsole console;
    Logger& logger = console.setLevel(LogWarning);
    // setLevel returns the console itself, so calls can be chained.
    EXPECT_EQ(&logger, &console);
    EXPECT_EQ(console.level(), LogWarning);
    console << "a" << QStringLiteral("b");
    console.flush();
    ASSERT_EQ(console.printed.size(), 1);
    EXPECT_EQ(console.printed[0].first, QStringLiteral("a b"));
    EXPECT_TRUE(console.printed[0].second);
}

TEST(TextLineComposer, LandedLogLinesArriveWholeAndDisabledLoggersWriteEmptyLines)
{
    ZanTest::LogCapture capture;
    writeLogLine(LogWarning, QStringLiteral("paper too narrow: 12 cm"));
    TextLineComposer<char>* logger = DefaultLogger(LogWarning);
    // writeLogLine goes through this same logger, so disabling it empties the next line without
    // removing it. It must be enabled again, or later warnings would lose their text.
    logger->setEnabled(false);
    writeLogLine(LogWarning, QStringLiteral("dropped"));
    logger->setEnabled(true);
    writeLogLine(LogWarning, QStringLiteral("again"));
    EXPECT_EQ(capture.lines(LogWarning),
              (QStringList{QStringLiteral("paper too narrow: 12 cm"), QString(), QStringLiteral("again")}));
}

TEST(Utility, ToHtmlTakesPartsInPairs)
{
    // Parts alternate between plain and bold, starting with plain, and an odd count simply ends on
    // a plain part. The less-than sign in the bold part is escaped, so it cannot open a tag.
    EXPECT_EQ(toHtml({QStringLiteral("Pick "), QStringLiteral("a<b"), QStringLiteral(" then")}),
              QStringLiteral("Pick <b>a&lt;b</b> then"));
    EXPECT_EQ(toHtml({}), QString());
}
