#include "ConsoleWindow.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace {

struct ConsoleFixture : public ::testing::Test
{
    ConsoleWindow console;
    QPlainTextEdit* area = console.findChild<QPlainTextEdit*>();
    QSignalSpy submitted{&console, &ConsoleWindow::textSubmitted};

    void submit(const QString& text)
    {
        QTest::keyClicks(area, text);
        QTest::keyClick(area, Qt::Key_Return);
    }
    QString lastLine() const { return area->document()->lastBlock().text(); }
};

} // namespace

TEST_F(ConsoleFixture, HistoryKeepsNoRepeatOfTheLastEntry)
{
    submit(QStringLiteral("A"));
    submit(QStringLiteral("A"));
    QTest::keyClick(area, Qt::Key_Up);
    QTest::keyClick(area, Qt::Key_Up);
    EXPECT_EQ(lastLine(), QStringLiteral("> A"));
    QTest::keyClick(area, Qt::Key_Down);
    submit(QStringLiteral("B"));
    submit(QStringLiteral("A"));
    for (const char* expected : {"> A", "> B", "> A", "> A"}) {
        QTest::keyClick(area, Qt::Key_Up);
        EXPECT_EQ(lastLine(), QString::fromLatin1(expected));
    }
    EXPECT_EQ(submitted.count(), 4);
    EXPECT_EQ(submitted.at(0).at(0).toString(), QStringLiteral("A"));
}

TEST_F(ConsoleFixture, KeepsTheLastFiftyCommands)
{
    for (int i = 1; i <= 51; ++i)
        submit(QStringLiteral("c%1").arg(i));
    QTest::keyClick(area, Qt::Key_Up);
    EXPECT_EQ(lastLine(), QStringLiteral("> c51"));
    for (int i = 0; i < 60; ++i)
        QTest::keyClick(area, Qt::Key_Up);
    EXPECT_EQ(lastLine(), QStringLiteral("> c2"));
    EXPECT_LE(area->document()->blockCount(), 100);
}

TEST_F(ConsoleFixture, BrowsingBringsBackPartialInputAndPrintingKeepsIt)
{
    submit(QStringLiteral("first"));
    QTest::keyClicks(area, QStringLiteral("par"));
    console.setLevel(LogError);
    console.print(QStringLiteral("out"), true);
    EXPECT_EQ(lastLine(), QStringLiteral("> par"));
    EXPECT_EQ(area->document()->lastBlock().previous().text(), QStringLiteral("out"));
    QTest::keyClick(area, Qt::Key_Up);
    EXPECT_EQ(lastLine(), QStringLiteral("> first"));
    QTest::keyClick(area, Qt::Key_Down);
    EXPECT_EQ(lastLine(), QStringLiteral("> par"));
    QTest::keyClick(area, Qt::Key_Down);
    EXPECT_EQ(lastLine(), QStringLiteral("> par"));
}

TEST_F(ConsoleFixture, PromptAndEarlierTextStayUntouched)
{
    const int blocks = area->document()->blockCount();
    QTest::keyClick(area, Qt::Key_Backspace);
    QTest::keyClicks(area, QStringLiteral("   "));
    QTest::keyClick(area, Qt::Key_Return);
    EXPECT_EQ(area->document()->blockCount(), blocks);
    EXPECT_EQ(submitted.count(), 0);
    QTest::keyClick(area, Qt::Key_Home);
    QTest::keyClick(area, Qt::Key_Backspace);
    EXPECT_EQ(lastLine(), QStringLiteral(">    "));
    QTextCursor c = area->textCursor();
    c.setPosition(0);
    area->setTextCursor(c);
    QTest::keyClicks(area, QStringLiteral("xy"));
    QTest::keyClick(area, Qt::Key_Delete);
    EXPECT_EQ(lastLine(), QStringLiteral(">    "));
}
