/*
 * Plays the plotter's end of the GGT serial protocol on a pseudo terminal and checks what the port
 * sends and returns. The test body calls the port, which blocks, while a PlotterThread answers the
 * enquiries; the bytes that thread gathers are compared only after join, because no lock guards
 * them. The answer to an enquiry decides whether a block goes out, waits, follows a repeat of the
 * last frame or fails, and blockOf takes the frames apart. The port remembers its last
 * acknowledgement between writes, so the order of answers matters. The final test covers the
 * choice of port class by porter name.
 */
#include "Device/Plotter/PlotPort/PlotGGTPortSerial.h"
#include "Device/Plotter/PlotPort/PlotPortSerialFactory.h"
#include "Device/Plotter/PlotPort/PlotPortHalvernSerial.h"
#include "PtyLine.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>

using ZanSystem::Plot::PlotGGTPortSerial;
using ZanSystem::Plot::PlotPortSerialInfo;
using ZanTest::PlotterThread;
using ZanTest::PtyLine;

namespace {

// The port sends ENQ before a block. ACK and ETB accept it in turn; BS and EM do the same but hold
// the next enquiry until FS; SI holds the block itself until FS. ETX, or FS without a busy answer
// before it, ends the transfer.
constexpr char ENQ = 0x05, ACK = 0x06, BS = 0x08, SI = 0x0F, ETB = 0x17, EM = 0x19, ETX = 0x03, FS = 0x1C;
// One length byte, one marker, 94 bytes for block and padding together, and two sum bytes. Every
// frame has this size, however short its block.
constexpr int kFrame = 98;     // bytes
constexpr int kQuietMs = 150;  // ms the plotter listens to be sure nothing comes

// IN; then PUx,0;PDx,500; for x = 0, 100, ... 700: blocks of 2, 94 and 47.
QByteArray pulsedProgram()
{
    QByteArray text("IN;");
    for (int x = 0; x <= 700; x += 100)
        text += "PU" + QByteArray::number(x) + ",0;PD" + QByteArray::number(x) + ",500;";
    return text;
}

// What the plotter finds in a frame: the block, if length, marker, sum and
// padding are right.
QByteArray blockOf(const QByteArray& frame)
{
    // Each failure gives a readable text instead of a block, so a comparison with the expected
    // bytes fails and shows the reason.
    if (frame.size() != kFrame)
        return "<short frame>";
    // The length travels with 0x20 added. The block "IN;" gives 0x23, 'N', the three bytes, the
    // sum 35+78+73+78+59 = 323 sent as 0x01 0x43, and 91 spaces: 98 bytes.
    const int n = static_cast<unsigned char>(frame.at(0)) - 0x20;
    if (n < 1 || n > 94 || frame.at(1) != 'N')
        return "<bad header>";
    int sum = 0;
    for (int i = 0; i < n + 2; ++i)
        sum += static_cast<signed char>(frame.at(i));
    // The sum covers length, marker and block but not the padding; it follows the block directly,
    // high byte first. Bytes from 0x80 up count as negative, hence the mask to 16 bits before
    // comparing.
    const int sent = (static_cast<unsigned char>(frame.at(n + 2)) << 8) | static_cast<unsigned char>(frame.at(n + 3));
    if ((sum & 0xFFFF) != sent)
        return "<bad sum>";
    if (frame.mid(n + 4) != QByteArray(94 - n, ' '))
        return "<bad padding>";
    return frame.mid(2, n);
}

class PlotGGTPortSerialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(line.ready());
        PlotPortSerialInfo info;
        info.name = line.slavePath();
        port = std::make_unique<PlotGGTPortSerial>(info, false, QStringLiteral("GGT"));
        PlotGGTPortSerial::Timeouts timeouts;
        // Shorter than the port's defaults, so that a test whose plotter falls silent fails soon
        // instead of hanging for minutes.
        timeouts.answerMs = 1500;
        timeouts.headerMs = 1500;
        timeouts.readyMs = 1500;
        port->setTimeouts(timeouts);
        ASSERT_TRUE(port->open()) << port->lastError().toStdString();
    }
    void TearDown() override { port.reset(); }

    // Streams a program block by block as the plotter device does and
    // answers the results of write.
    QList<qint64> sendProgram(const QByteArray& program)
    {
        QList<qint64> results;
        int offset = 0;
        while (offset < program.size()) {
            const int start = offset;
            // The port chooses the cut itself: the 143 bytes of pulsedProgram would fit the limit
            // of 1024 but go as 2, 94 and 47.
            const int n = port->calcBlockSize(program.constData(), offset, program.size() - offset, 1024);
            results << port->write(program.constData(), start, n);
            // An empty block would never move the offset on, so the loop ends here; its write
            // result is still in the list.
            if (n == 0)
                break;
            offset += n;
        }
        return results;
    }

    // The plotter takes an enquiry and answers it; false when no enquiry came.
    bool answerEnquiry(char answer)
    {
        if (line.read(1) != QByteArray(1, ENQ))
            return false;
        return line.write(answer);
    }

    // Declared before the port so that the line outlives it.
    PtyLine line;
    std::unique_ptr<PlotGGTPortSerial> port;
};

} // namespace

TEST_F(PlotGGTPortSerialTest, ProgramStart)
{
    struct Case
    {
        const char* name;
        QByteArray plotterSends; // empty: the plotter says nothing
        bool acknowledged;       // the port answers with 0x06
        QByteArray reply;        // the plotter's reply to that
        bool result;
    };
    // 0x25 less 0x20 announces five bytes, which "abcde" fills exactly. One byte more or fewer
    // makes the start fail, while a plotter that does not enquire at all is accepted.
    const QByteArray sevenBytes = QByteArray("\x25X") + "abcde";
    const QList<Case> cases {
        {"no enquiry", "", false, "", true},
        {"another byte than ENQ", "A", false, "", true},
        {"enquiry and announced reply", QByteArray(1, ENQ), true, sevenBytes, true},
        {"reply longer than announced", QByteArray(1, ENQ), true, sevenBytes + "f", false},
        {"reply too short", QByteArray(1, ENQ), true, QByteArray("\x25X") + "ab", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotGGTPortSerial::Timeouts timeouts;
        timeouts.answerMs = 200;
        timeouts.headerMs = 200;
        port->setTimeouts(timeouts);
        QByteArray portSent;
        PlotterThread plotter([&] {
            if (!c.plotterSends.isEmpty())
                line.write(c.plotterSends);
            if (c.acknowledged) {
                portSent = line.read(1);
                line.write(c.reply);
            }
            // Gathers whatever follows as well, so the comparison below also proves that the port
            // sent nothing beyond the single ACK.
            portSent += line.readUntilQuiet(kQuietMs);
        });
        EXPECT_EQ(port->beginProgram(), c.result);
        plotter.join();
        EXPECT_EQ(portSent, c.acknowledged ? QByteArray(1, ACK) : QByteArray());
    }
}

TEST_F(PlotGGTPortSerialTest, AlternatingAcknowledgementsSendEachBlockOnce)
{
    const QByteArray program = pulsedProgram();
    QList<QByteArray> blocks;
    PlotterThread plotter([&] {
        for (char answer : {ACK, ETB, ACK}) {
            if (!answerEnquiry(answer))
                return;
            blocks << blockOf(line.read(kFrame));
        }
        // The empty last entry shows that the port sends neither another frame nor an enquiry
        // after the last block.
        blocks << line.readUntilQuiet(kQuietMs);
    });
    EXPECT_EQ(sendProgram(program), (QList<qint64> {2, 94, 47}));
    plotter.join();
    EXPECT_EQ(blocks, (QList<QByteArray> {program.mid(0, 2), program.mid(2, 94), program.mid(96), QByteArray()}));
}

// The plotter found the sum of a frame wrong and repeats its previous
// acknowledgement: the port sends that frame again, byte for byte (also
// the first block, whose length a fresh measurement would change, and a
// block of the previous program), then enquires for the new block.
TEST_F(PlotGGTPortSerialTest, RepeatedAcknowledgementResendsTheSameFrame)
{
    const QByteArray program = pulsedProgram();
    const QByteArray second("IN;SP1;");
    QList<QByteArray> frames;
    PlotterThread plotter([&] {
        // every second answer repeats the one before it
        const char answers[] = {ACK, ACK, ETB, ETB, ACK, ACK, ETB};
        // Seven enquiries: four for the new blocks and three that end in a repeat. A repeat comes
        // to light only at the next write, since the port does not wait for a verdict after
        // sending a frame.
        for (int i = 0; i < 7; ++i) {
            if (!answerEnquiry(answers[i]))
                return;
            frames << line.read(kFrame);
        }
    });
    EXPECT_EQ(sendProgram(program), (QList<qint64> {2, 94, 47}));
    // This write first meets the repeated ACK for the 47 byte block, resends that frame, then gets
    // ETB for its own block. The result counts only the new block's 7 bytes.
    EXPECT_EQ(sendProgram(second), (QList<qint64> {7}));
    plotter.join();
    ASSERT_EQ(frames.size(), 7);
    EXPECT_EQ(blockOf(frames[0]), program.mid(0, 2));
    EXPECT_EQ(frames[1], frames[0]);
    EXPECT_EQ(blockOf(frames[2]), program.mid(2, 94));
    EXPECT_EQ(frames[3], frames[2]);
    EXPECT_EQ(blockOf(frames[4]), program.mid(96));
    EXPECT_EQ(frames[5], frames[4]); // the previous program's last frame
    EXPECT_EQ(blockOf(frames[6]), second);
}

TEST_F(PlotGGTPortSerialTest, ResendsOfOneBlockAreBounded)
{
    const QByteArray program("IN;SP1;");
    int resends = 0;
    PlotterThread plotter([&] {
        if (!answerEnquiry(ACK) || line.read(kFrame).size() != kFrame)
            return;
        // From now on every frame is "bad".
        while (answerEnquiry(ACK)) {
            // The short wait ends the loop if the port enquires once more but gives up without
            // sending; if it stops enquiring, the loop condition ends it. Only whole frames are
            // counted.
            if (line.read(kFrame, kQuietMs).size() != kFrame)
                break;
            ++resends;
        }
    });
    EXPECT_EQ(port->write(program.constData(), 0, 3), 3);
    EXPECT_EQ(port->write(program.constData(), 3, 4), -1);
    plotter.join();
    EXPECT_EQ(resends, PlotGGTPortSerial::kMaxResends);
    EXPECT_EQ(port->lastError(), QStringLiteral("Plotter GGT keeps asking for the same block again."));
}

TEST_F(PlotGGTPortSerialTest, ReadyAnswersHoldTheNextEnquiryUntilFs)
{
    const QByteArray program("IN;SP1;PA0,0;");
    struct Case
    {
        const char* name;
        char first;  // answer to the first enquiry
        char second; // answer once FS was given
        bool sentBeforeFs;
    };
    // BS stands in for ACK and EM for ETB, so the second answer has to be the opposite one; the
    // same one again would ask for a resend.
    const QList<Case> cases {
        // the block goes now, the next enquiry waits for FS
        {"BS", BS, ETB, true},
        {"EM", EM, ACK, true},
        // busy: nothing goes until FS, then the enquiry is repeated
        {"SI", SI, ETB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new line and port for each case, as the acknowledgement remembered from one case would
        // turn an answer in the next into a repeat.
        PtyLine line2;
        ASSERT_TRUE(line2.ready());
        PlotPortSerialInfo info;
        info.name = line2.slavePath();
        PlotGGTPortSerial ggt(info, false, QStringLiteral("GGT"));
        ASSERT_TRUE(ggt.open());
        QByteArray beforeFs, afterFs;
        PlotterThread plotter([&] {
            line2.read(1);
            line2.write(c.first);
            beforeFs = line2.readUntilQuiet(kQuietMs);
            line2.write(FS);
            if (line2.read(1) != QByteArray(1, ENQ))
                return;
            line2.write(c.second);
            afterFs = line2.read(kFrame);
        });
        if (c.sentBeforeFs) {
            EXPECT_EQ(ggt.write(program.constData(), 0, 3), 3);
            EXPECT_EQ(ggt.write(program.constData(), 3, 4), 4);
            plotter.join();
            // An enquiry sent too early would make this 99 bytes, which blockOf rejects, so the
            // check also proves that the port waited for FS.
            EXPECT_EQ(blockOf(beforeFs), program.mid(0, 3));
            EXPECT_EQ(blockOf(afterFs), program.mid(3, 4));
        } else {
            EXPECT_EQ(ggt.write(program.constData(), 0, 3), 3);
            plotter.join();
            EXPECT_TRUE(beforeFs.isEmpty());
            EXPECT_EQ(blockOf(afterFs), program.mid(0, 3));
        }
    }
}

TEST_F(PlotGGTPortSerialTest, TransferEndsOnStopAnswersSilenceAndBadBlocks)
{
    struct Case
    {
        const char* name;
        QByteArray answer; // empty: the plotter never answers
        int length;
    };
    // The last two lengths lie just outside the 1 to 94 bytes a frame can carry; the plotter would
    // accept, so the length alone must make the write fail.
    const QList<Case> cases {
        {"ETX stops", QByteArray(1, ETX), 3},
        {"FS stops", QByteArray(1, FS), 3},
        {"no answer", QByteArray(), 3},
        {"block of nothing", QByteArray(1, ACK), 0},
        {"block longer than a frame", QByteArray(1, ACK), 95},
    };
    const QByteArray program(200, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyLine line2;
        ASSERT_TRUE(line2.ready());
        PlotPortSerialInfo info;
        info.name = line2.slavePath();
        PlotGGTPortSerial ggt(info, false, QStringLiteral("GGT"));
        PlotGGTPortSerial::Timeouts timeouts;
        timeouts.answerMs = 200;
        ggt.setTimeouts(timeouts);
        ASSERT_TRUE(ggt.open());
        QByteArray afterAnswer;
        PlotterThread plotter([&] {
            // A port that refuses the length without enquiring passes too: the thread returns and
            // afterAnswer stays empty.
            if (line2.read(1) != QByteArray(1, ENQ))
                return;
            if (!c.answer.isEmpty())
                line2.write(c.answer);
            afterAnswer = line2.readUntilQuiet(kQuietMs);
        });
        EXPECT_EQ(ggt.write(program.constData(), 0, c.length), -1);
        plotter.join();
        EXPECT_TRUE(afterAnswer.isEmpty());
    }
}

TEST_F(PlotGGTPortSerialTest, CorruptedAcknowledgementEndsTheTransferAtTheNextBlock)
{
    const QByteArray program("IN;SP1;");
    QByteArray first;
    PlotterThread plotter([&] {
        // 0x06 with its top bit flipped on the line
        if (!answerEnquiry(char(0x86)))
            return;
        first = line.read(kFrame);
        // ETB would normally accept a second block, but after the damaged answer the write fails
        // all the same. The first block has already gone out whole and been reported as sent.
        answerEnquiry(ETB);
    });
    EXPECT_EQ(port->write(program.constData(), 0, 3), 3);
    EXPECT_EQ(port->write(program.constData(), 3, 4), -1);
    plotter.join();
    EXPECT_EQ(blockOf(first), program.left(3));
}

TEST_F(PlotGGTPortSerialTest, StopRequestEndsALongWait)
{
    // Puts the long defaults back. With the 1500 ms from SetUp the write would also give -1 within
    // 5 s, and the test would pass without the stop check having any effect.
    PlotGGTPortSerial::Timeouts timeouts; // the real 20 s and 5 min
    port->setTimeouts(timeouts);
    std::atomic<bool> stop {false};
    port->setStopCheck([&] { return stop.load(); });
    PlotterThread plotter([&] {
        if (line.read(1) == QByteArray(1, ENQ))
            stop = true; // the job is cancelled while the plotter is silent
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(port->write("IN;", 0, 3), -1);
    EXPECT_LT(timer.elapsed(), 5000);
    plotter.join();
}

TEST(SerialPlotPortChoice, PorterNameChoosesThePort)
{
    using ZanSystem::Plot::createSerialPlotPort;
    using ZanSystem::Plot::PlotPort;
    using ZanSystem::Plot::PlotPortSerial;
    const PlotPortSerialInfo info;
    std::unique_ptr<PlotPort> ggt(createSerialPlotPort(QStringLiteral("GraphtecGGT300"), info, false, QStringLiteral("A")));
    // The name has to match in case as well: in lower case it gets the plain serial port.
    std::unique_ptr<PlotPort> plain(createSerialPlotPort(QStringLiteral("graphtecggt300"), info, false, QStringLiteral("A")));
    std::unique_ptr<PlotPort> inkjet(createSerialPlotPort(QStringLiteral("Inkjet Printer"), info, false, QStringLiteral("A")));
    EXPECT_NE(dynamic_cast<PlotGGTPortSerial*>(ggt.get()), nullptr);
    ASSERT_NE(dynamic_cast<PlotPortSerial*>(plain.get()), nullptr);
    EXPECT_EQ(dynamic_cast<PlotGGTPortSerial*>(plain.get()), nullptr);
    EXPECT_NE(dynamic_cast<ZanSystem::Plot::PlotPortHalvernSerial*>(inkjet.get()), nullptr);
}
