/*
 * Checks the helpers that carry a program text to a plotter in fixed-size frames. blockLength
 * measures the next block from an offset and a first-block flag that the caller keeps, frame packs
 * 1 to 94 bytes of it with a header and a sum, and decide turns the plotter's answer and the
 * stored acknowledgement into the next action. The tests call them directly with fixed texts and
 * bytes, without a port.
 */
#include "Device/Plotter/PlotPort/PlotGGTProtocol.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

using ZanSystem::Plot::PlotGGTProtocol;
using Action = PlotGGTProtocol::Action;

namespace {

// IN; then PUx,0;PDx,500; for x = 0, 100, ... 700.
QByteArray pulsedProgram()
{
    QByteArray text("IN;");
    // The step for 0 adds 6 + 8 = 14 bytes and each of the seven later ones 8 + 10 = 18, so the
    // text has 3 + 14 + 126 = 143 bytes.
    for (int x = 0; x <= 700; x += 100)
        text += "PU" + QByteArray::number(x) + ",0;PD" + QByteArray::number(x) + ",500;";
    return text;
}

// Cuts a text into blocks the way the plotter device asks for them.
QList<int> cutIntoBlocks(const QByteArray& text)
{
    QList<int> blocks;
    bool firstBlock = true;
    int offset = 0;
    while (offset < text.size()) {
        const int n = PlotGGTProtocol::blockLength(text.constData(), offset, firstBlock);
        blocks << n;
        // A length of 0 does not move the offset, so without this exit the loop would not end.
        if (n == 0)
            break;
        offset += n;
    }
    return blocks;
}

} // namespace

TEST(GgtFrame, WorkedExampleByteForByte)
{
    const QByteArray frame = PlotGGTProtocol::frame("abc", 0, 3);
    // The first byte is 0x20 plus the length of 3. The sum covers both header bytes and the data,
    // 35 + 78 + 97 + 98 + 99 = 407 = 0x0197, high byte first; the padding is left out of it.
    QByteArray expected = QByteArray::fromHex("234e616263") + QByteArray::fromHex("0197");
    expected += QByteArray(91, ' ');
    EXPECT_EQ(frame.toHex(), expected.toHex());
    EXPECT_EQ(frame.size(), 98);
}

TEST(GgtFrame, BytesAboveSevenBitsCountNegative)
{
    const char high = char(0xE9);
    const QByteArray frame = PlotGGTProtocol::frame(&high, 0, 1);
    ASSERT_EQ(frame.size(), 98);
    // As -23 the data byte gives 33 + 78 - 23 = 88 = 0x0058; counted as 233 it would give 0x0158.
    EXPECT_EQ(frame.left(5).toHex(), QByteArray("214ee90058"));
    EXPECT_EQ(frame.mid(5), QByteArray(93, ' '));
}

TEST(GgtFrame, SumKeepsLowSixteenBitsOfNegativeTotal)
{
    // 94 bytes of 0x80 (-128): 0x7E + 0x4E - 94 * 128 = -11828 -> 0xD1CC.
    const QByteArray block(94, char(0x80));
    const QByteArray frame = PlotGGTProtocol::frame(block.constData(), 0, 94);
    ASSERT_EQ(frame.size(), 98);
    EXPECT_EQ(frame.at(0), char(0x7E));
    EXPECT_EQ(frame.mid(96).toHex(), QByteArray("d1cc"));
}

TEST(GgtFrame, TakesBlockAtOffsetAndRefusesBadLengths)
{
    const QByteArray text("xxabcyy");
    EXPECT_EQ(PlotGGTProtocol::frame(text.constData(), 2, 3), PlotGGTProtocol::frame("abc", 0, 3));
    const QByteArray big(100, 'a');
    EXPECT_TRUE(PlotGGTProtocol::frame(big.constData(), 0, 0).isEmpty());
    // With 2 header and 2 sum bytes, 94 data bytes fill the 98 of a frame.
    EXPECT_TRUE(PlotGGTProtocol::frame(big.constData(), 0, 95).isEmpty());
    EXPECT_TRUE(PlotGGTProtocol::frame(big.constData(), 0, -1).isEmpty());
    EXPECT_EQ(PlotGGTProtocol::frame(big.constData(), 0, 94).size(), 98);
}

TEST(GgtBlocks, WorkedProgramCutAtPenCommands)
{
    const QByteArray text = pulsedProgram();
    ASSERT_EQ(text.size(), 143);
    // The first cut falls before the semicolon ahead of PU0,0. The second block is then 1 + 14 + 4
    // * 18 + 7 = 94 bytes, exactly the limit.
    EXPECT_EQ(cutIntoBlocks(text), (QList<int> {2, 94, 47}));
    // The second block runs from ;PU0,0 to PU500,0, the third from ;PD500,500.
    EXPECT_TRUE(text.mid(2, 94).startsWith(";PU0,0"));
    EXPECT_TRUE(text.mid(2, 94).endsWith("PU500,0"));
    EXPECT_TRUE(text.mid(96).startsWith(";PD500,500"));
}

TEST(GgtBlocks, Cases)
{
    struct Case
    {
        const char* name;
        QByteArray text;
        QList<int> blocks;
    };
    const QByteArray longSegment = "PU" + QByteArray(100, '1') + ";";
    const QByteArray longWithPd = "IN;PU0,0;" + QByteArray("PD1,1;").repeated(20);
    // In the PD run the second block holds the 7 bytes of ;PU0,0; and 14 commands of 6 bytes less
    // the last semicolon, 90 in all; one more command would make 96. That semicolon and six
    // commands form the last 37.
    const QList<Case> cases {
        {"short text without pen commands", "IN;SP1;", {7}},
        {"first block before the first PU two bytes on, the rest merged", "PU1;PU2;PU3;", {3, 9}},
        {"segment longer than a frame gives 0", "IN;" + longSegment, {2, 0}},
        {"long run without PU breaks before a PD", longWithPd, {2, 90, 37}},
        {"text ends at its first zero byte", QByteArray("IN;SP1;\0PU", 10), {7, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cutIntoBlocks(c.text), c.blocks);
    }
}

TEST(GgtBlocks, FirstBlockFlagClearedOnlyOnce)
{
    const QByteArray text = pulsedProgram();
    bool firstBlock = true;
    EXPECT_EQ(PlotGGTProtocol::blockLength(text.constData(), 0, firstBlock), 2);
    EXPECT_FALSE(firstBlock);
    // Measured again later, the start of the text is a longer block.
    EXPECT_GT(PlotGGTProtocol::blockLength(text.constData(), 0, firstBlock), 2);
    // At or past the end of the text there is nothing left.
    EXPECT_EQ(PlotGGTProtocol::blockLength(text.constData(), text.size(), firstBlock), 0);
}

TEST(GgtAnswers, DecisionTable)
{
    struct Case
    {
        char answer;
        char lastAck;
        Action action;
        int newAck;  // -1: unchanged
        int waitFs;  // -1: unchanged, else 0/1
    };
    // A repeated acknowledgement asks for the block again, while a change between 0x06 and 0x17
    // releases the next one. 0x08 and 0x19 are stored as 0x06 and 0x17 and also set waitForFS. An
    // unlisted answer such as 'x' sends on but is stored, so a 0x06 after it fails.
    const QList<Case> cases {
        // the acknowledgement pair and its FS variants
        {0x06, 0, Action::Send, 0x06, 0},
        {0x06, 0x17, Action::Send, 0x06, 0},
        {0x06, 0x06, Action::Resend, -1, -1},
        {0x06, 'x', Action::Fail, -1, -1},
        {0x08, 0x17, Action::Send, 0x06, 1},
        {0x08, 0x06, Action::Resend, 0x06, 1},
        {0x08, 'x', Action::Fail, -1, -1},
        {0x17, 0x06, Action::Send, 0x17, 0},
        {0x17, 0, Action::Send, 0x17, 0},
        {0x17, 0x17, Action::Resend, -1, -1},
        {0x19, 0x06, Action::Send, 0x17, 1},
        {0x19, 0x17, Action::Resend, 0x17, 1},
        {0x19, 0x41, Action::Fail, -1, -1},
        // busy, stop, anything else
        {0x0F, 0x17, Action::AwaitFs, 0x06, 0},
        {0x1A, 0x06, Action::AwaitFs, 0x17, 0},
        {0x03, 0x06, Action::Fail, -1, -1},
        {0x1C, 0, Action::Fail, -1, -1},
        {'x', 0x06, Action::Send, 'x', -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << int(c.answer) << " after " << int(c.lastAck));
        const PlotGGTProtocol::Decision d = PlotGGTProtocol::decide(c.answer, c.lastAck);
        EXPECT_EQ(d.action, c.action);
        EXPECT_EQ(d.lastAck ? int(*d.lastAck) : -1, c.newAck);
        EXPECT_EQ(d.waitForFS ? int(*d.waitForFS) : -1, c.waitFs);
    }
}
