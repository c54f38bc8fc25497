/*
 * Drives a console widget through its text editor as a user would, with keys, context menu and
 * drops, and checks that editing is confined to the input behind the last prompt. A submitted
 * command is reported by textSubmitted, which the spy records, and joins a history reached with Up
 * and Down. Many checks compare the whole document text, so earlier output and the prompt are
 * covered along with the input.
 */
#include "ConsoleWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace {

// The order of the members matters: area and submitted are initialised from console, so it has to
// be declared first.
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
    QString text() const { return area->toPlainText(); }
    // Selects from `anchor` to `position` of the document.
    void select(int anchor, int position)
    {
        QTextCursor c = area->textCursor();
        c.setPosition(anchor);
        c.setPosition(position, QTextCursor::KeepAnchor);
        area->setTextCursor(c);
    }
    QPoint pointAt(int position) const
    {
        QTextCursor c(area->document());
        c.setPosition(position);
        return area->cursorRect(c).center();
    }
    // Opens the editor's context menu and clicks the action of that object
    // name, as a user would (a disabled one does nothing); false when the
    // menu has no such action.
    bool clickInContextMenu(const QString& name)
    {
        bool found = false;
        QTimer poll;
        // The helper counts on the menu running its own event loop inside sendEvent: found is read
        // right after that call, so the timer has to be started before it and fire within that
        // loop. It polls because the menu does not exist yet.
        QObject::connect(&poll, &QTimer::timeout, [&]() {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped first, so that the click below cannot bring this callback in again.
            poll.stop();
            for (QAction* action : menu->actions())
                if (action->objectName() == name) {
                    found = true;
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                }
            // A disabled action leaves the menu open, and the event call would then not return.
            if (menu->isVisible())
                menu->close();
        });
        poll.start(10);
        const QPoint at = area->cursorRect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(area->viewport(), &event);
        return found;
    }
    // Drags text from outside over the editor and drops it at `pos`.
    void drop(const QString& dropped, const QPoint& pos)
    {
        QMimeData mime;
        mime.setText(dropped);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        // Qt sends a drop target enter, move and drop in this order; a drop alone would skip the
        // steps in which the editor can refuse.
        QDragEnterEvent enter(pos, actions, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(area->viewport(), &enter);
        QDragMoveEvent move(pos, actions, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(area->viewport(), &move);
        QDropEvent dropEvent(pos, actions, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(area->viewport(), &dropEvent);
    }
    // Earlier output, the prompt and a partly typed command.
    void outputAndInput()
    {
        console.print(QStringLiteral("result 1"), true);
        console.print(QStringLiteral("result 2"), true);
        QTest::keyClicks(area, QStringLiteral("cmd"));
    }
    // Must stay in step with outputAndInput. It has 23 characters: the second line starts at 9,
    // the prompt at 18 and the input at 20.
    const QString kOutputAndInput = QStringLiteral("result 1\nresult 2\n> cmd");
};

} // namespace

TEST_F(ConsoleFixture, HistoryKeepsNoRepeatOfTheLastEntry)
{
    submit(QStringLiteral("A"));
    submit(QStringLiteral("A"));
    QTest::keyClick(area, Qt::Key_Up);
    QTest::keyClick(area, Qt::Key_Up);
    EXPECT_EQ(lastLine(), QStringLiteral("> A"));
    // Back to the empty input; without this, B would be typed behind the recalled A. The history
    // then becomes A, B, A, which the four Up presses walk back, staying on the oldest entry at
    // the end.
    QTest::keyClick(area, Qt::Key_Down);
    submit(QStringLiteral("B"));
    submit(QStringLiteral("A"));
    for (const char* expected : {"> A", "> B", "> A", "> A"}) {
        QTest::keyClick(area, Qt::Key_Up);
        EXPECT_EQ(lastLine(), QString::fromLatin1(expected));
    }
    // The repeated A is missing from the history but was still submitted.
    EXPECT_EQ(submitted.count(), 4);
    EXPECT_EQ(submitted.at(0).at(0).toString(), QStringLiteral("A"));
}

TEST_F(ConsoleFixture, KeepsTheLastFiftyCommands)
{
    for (int i = 1; i <= 51; ++i)
        submit(QStringLiteral("c%1").arg(i));
    QTest::keyClick(area, Qt::Key_Up);
    EXPECT_EQ(lastLine(), QStringLiteral("> c51"));
    // More presses than entries: c1 made room for c51, so the walk must stop at c2.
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
    // Printed text goes in above the prompt line and leaves the half-typed command alone.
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
    // Input of spaces alone is not submitted and adds no line.
    QTest::keyClick(area, Qt::Key_Return);
    EXPECT_EQ(area->document()->blockCount(), blocks);
    EXPECT_EQ(submitted.count(), 0);
    // Home must stop behind the prompt, so that Backspace finds nothing to remove.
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

// The editor's context menu cuts, deletes and pastes only inside the input.
TEST_F(ConsoleFixture, ContextMenuLeavesEarlierTextAndThePrompt)
{
    outputAndInput();
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    // Leaves out the three characters of cmd, so the selection from 0 to 20 covers the output and
    // the prompt.
    const int promptEnd = text().size() - 3;
    for (const char* name : {"edit-delete", "edit-cut", "edit-paste"}) {
        select(0, promptEnd);
        // True just says that the menu has the action; whether it was refused shows in the
        // unchanged text.
        ASSERT_TRUE(clickInContextMenu(QString::fromLatin1(name))) << name;
        EXPECT_EQ(text(), kOutputAndInput) << name;
    }
    area->moveCursor(QTextCursor::End);
    submit(QStringLiteral("next"));
    ASSERT_EQ(submitted.count(), 1);
    EXPECT_EQ(submitted.at(0).at(0).toString(), QStringLiteral("cmdnext"));

    // Inside the input the menu edits as usual.
    QTest::keyClicks(area, QStringLiteral("old"));
    select(text().size() - 3, text().size());
    ASSERT_TRUE(clickInContextMenu(QStringLiteral("edit-delete")));
    EXPECT_EQ(lastLine(), QStringLiteral("> "));
    // Pastes the text set at the start, so the refused cut must not have replaced the clipboard
    // either.
    ASSERT_TRUE(clickInContextMenu(QStringLiteral("edit-paste")));
    EXPECT_EQ(lastLine(), QStringLiteral("> pasted"));
}

// Text dropped on earlier output or the prompt is refused; dropped on the
// input it lands there as one line.
TEST_F(ConsoleFixture, DropsLandInTheInputOnly)
{
    outputAndInput();
    // The start of the output, the start of its second line, and 19, between the two characters of
    // the prompt.
    for (int position : {0, 9, int(text().size()) - 4}) {
        drop(QStringLiteral("x\ny"), pointAt(position));
        EXPECT_EQ(text(), kOutputAndInput) << position;
    }
    drop(QStringLiteral(" x\ny"), pointAt(text().size()));
    EXPECT_EQ(text(), kOutputAndInput + QStringLiteral(" x y"));
}

// A paste of many lines stays one input behind the prompt: the block limit
// never drops the prompt, and the whole command is submitted.
TEST_F(ConsoleFixture, LongPasteIsSubmittedWhole)
{
    outputAndInput();
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("line %1").arg(i);
    // Each line break turns into one space, and the final one leaves nothing behind in the
    // submitted command. The pasted lines add no blocks: two lines of output and one of input make
    // the 3 expected.
    QApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\n"));
    QTest::keyClick(area, Qt::Key_Space);
    QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(area->document()->blockCount(), 3);
    EXPECT_TRUE(text().startsWith(kOutputAndInput + QStringLiteral(" line 1 line 2 "))) << text().left(40).toStdString();
    QTest::keyClick(area, Qt::Key_Return);
    ASSERT_EQ(submitted.count(), 1);
    EXPECT_EQ(submitted.at(0).at(0).toString(), QStringLiteral("cmd ") + lines.join(QLatin1Char(' ')));
}
