/*
 * Drives PlotPortHalvernSerial over a pseudo-terminal and compares what the port reports with what
 * an emulated controller recorded. SerialRig serves the emulator on the master side from its own
 * thread, while the test thread opens the port on the slave path and sends a program. Faults are
 * scripted on the emulator before the port is built, so they are in place for the first frame. The
 * last test does without the emulator and answers the 16-byte frames by hand, to control each
 * reply byte by byte.
 */
#include "DeviceDriver.h"
#include "Device/Plotter/PlotPort/PlotPortHalvernSerial.h"
#include "PtyLine.h"
#include "TestSupport.h"
#include "support/HalvernEmulator.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

using namespace HalvernTest;
using ZanSystem::Plot::PlotPortHalvern;
using ZanSystem::Plot::PlotPortHalvernSerial;
using ZanSystem::Plot::PlotPortSerialInfo;
using ZanTest::HalvernEmulator;
using ZanTest::PlotterThread;
using ZanTest::PtyLine;

namespace {

// The first test follows two of these values into the controller's user block: rightMargin comes
// back as a float, motionFactor1 as a single byte.
const QString kPreference =
    QStringLiteral("<preference rightMargin=\"55\" paperWidth=\"1600\" motionFactor1=\"4\" lineQuality=\"2\""
                   " Enabled1=\"true\"/>");

// The controller on the master side of a pseudo-terminal.
struct SerialRig
{
    PtyLine line;
    HalvernEmulator emulator;
    std::atomic<bool> stop{false};
    // Must stay the last member: the thread uses line, emulator and stop, so they have to be
    // constructed before it starts, and reverse destruction takes the thread down before them.
    PlotterThread controller{[this] { emulator.serve(line, stop); }};

    // The body runs before any member is destroyed, so the serving loop has its stop signal by the
    // time the thread object goes away.
    ~SerialRig() { stop = true; }

    PlotPortSerialInfo info() const
    {
        PlotPortSerialInfo info;
        info.name = line.slavePath();
        info.flowCtrl = QSerialPort::NoFlowControl; // the frames are binary
        return info;
    }
};

// Tests compare this with exact numbers, so a command sent twice is caught as well as one left
// out.
int count(const QList<quint8>& commands, quint8 code)
{
    return int(std::count(commands.begin(), commands.end(), code));
}

} // namespace

TEST(HalvernSerial, ProgramGoesOutInAnnouncedPacketsAndArrivesWhole)
{
    SerialRig rig;
    ASSERT_TRUE(rig.line.isValid());
    PlotPortHalvernSerial port(rig.info(), false, QStringLiteral("Inkjet"), kPreference);
    ASSERT_TRUE(port.open()) << port.lastError().toStdString();
    // Zero bytes all through: black raster rows are zeros.
    const QByteArray program = patternBytes(100000);
    // Makes sure the pattern really holds zeros; without them the comparison below would not show
    // that zero bytes survive the trip.
    ASSERT_GT(program.count('\0'), 100);
    const Sent sent = sendLikeDevice(port, program);
    EXPECT_TRUE(sent.finished) << sent.error.toStdString();
    port.close();

    // Each packet carries one byte beyond its program data. 100000 bytes therefore split into
    // 49999 + 49999 + 2, announced as 50000, 50000 and 3.
    EXPECT_EQ(rig.emulator.announcements(), (QList<int>{50000, 50000, 3}));
    ASSERT_EQ(rig.emulator.programs().size(), 1);
    EXPECT_EQ(rig.emulator.programs().first(), program);
    EXPECT_EQ(rig.emulator.packetsRefused(), 0);
    // The preference's machine parameters went into the block first.
    const QByteArray block = rig.emulator.userBlock();
    // The margin is the first four bytes of the block in the machine's own float layout; copying
    // them out avoids reading a float through a char pointer.
    float margin = 0;
    std::memcpy(&margin, block.constData(), 4);
    EXPECT_EQ(margin, 55.0f);
    EXPECT_EQ(quint8(block[4]), 4);
    // Recomputing the checksum over the received block must change nothing, which shows that the
    // port stored the right one.
    EXPECT_EQ(block, HalvernEmulator::blockWithChecksum(block));
    const QList<quint8> commands = rig.emulator.commands();
    EXPECT_EQ(count(commands, 47), 1);
    EXPECT_EQ(count(commands, 15), 1);
    EXPECT_EQ(count(commands, 30), 1);
    EXPECT_EQ(count(commands, 16), 1);
    EXPECT_LT(commands.indexOf(57), commands.indexOf(47));
}

// The refused packet must go through the whole cycle again, announcement included, and yet reach
// the program only once.
TEST(HalvernSerial, ARefusedPacketIsAnnouncedAndSentAgain)
{
    SerialRig rig;
    rig.emulator.refuseNextPackets(1);
    PlotPortHalvernSerial port(rig.info(), false, QStringLiteral("Inkjet"), QString());
    ASSERT_TRUE(port.open());
    const QByteArray program = patternBytes(3000);
    const Sent sent = sendLikeDevice(port, program);
    EXPECT_TRUE(sent.finished) << sent.error.toStdString();
    port.close();
    // 3000 program bytes plus the packet's extra byte make 3001, announced once for the refused
    // try and once for the repeat.
    EXPECT_EQ(rig.emulator.announcements(), (QList<int>{3001, 3001}));
    EXPECT_EQ(rig.emulator.packetsRefused(), 1);
    // value(0) gives an empty array when no program arrived, so the comparison fails instead of
    // reading past the list.
    EXPECT_EQ(rig.emulator.programs().value(0), program);
}

TEST(HalvernSerial, RepliesWithBadSumsAreAskedForAgainWithTheSameFrame)
{
    SerialRig rig;
    rig.emulator.corruptNextReplies(3);
    PlotPortHalvernSerial port(rig.info(), false, QStringLiteral("Inkjet"), QString());
    port.setReplyPolls(4);
    ASSERT_TRUE(port.open());
    ASSERT_TRUE(port.beginProgram()) << port.lastError().toStdString();
    EXPECT_TRUE(port.linkReady());
    // A reply later than its attempt's few looks is read by the next attempt,
    // so on a loaded machine the frame may go out more often than once for
    // each bad reply; it is never changed before a good reply.
    const QList<QByteArray> frames = rig.emulator.frames();
    int asked = 0;
    // Counts the leading run of identical frames. The size test comes first, so an empty list is
    // never indexed, and the ASSERT_LT below then ends the test before frames[asked] is read.
    while (asked < frames.size() && frames[asked] == frames[0])
        ++asked;
    EXPECT_GE(asked, 4) << "once, then again for each of the three bad replies";
    ASSERT_LT(asked, frames.size());
    // Byte 1 of a frame is its command code and byte 14 its sequence number. The sequence stays
    // put through the repeats and moves on by one with the next command.
    EXPECT_EQ(quint8(frames[asked][1]), 14) << "then the reset";
    EXPECT_EQ(quint8(frames[asked][14]), quint8(frames[0][14]) + 1);
    port.close();
}

TEST(HalvernSerial, ControllerFaultsFailTheProgramWithTheirTexts)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, so the scripts below must be lambdas without captures.
        void (*script)(HalvernEmulator&);
        const char* text;
        int errorCode;
    };
    const Case cases[] = {
        {"busy", [](HalvernEmulator& e) { e.setBusy(true); }, "busy", PlotPortHalvern::kErrorBusy},
        {"alarm A", [](HalvernEmulator& e) { e.raiseAlarmAfterPackets(1, true); }, "alarm A",
         PlotPortHalvern::kErrorAlarmA},
        {"alarm B", [](HalvernEmulator& e) { e.raiseAlarmAfterPackets(1, false); }, "alarm B",
         PlotPortHalvern::kErrorAlarmB},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so that no fault or recorded command carries over from the case
        // before.
        SerialRig rig;
        c.script(rig.emulator);
        PlotPortHalvernSerial port(rig.info(), false, QStringLiteral("Inkjet"), QString());
        ASSERT_TRUE(port.open());
        // 120000 bytes need three packets (49999 + 49999 + 20002), so an alarm after the first one
        // strikes with data still to send.
        const Sent sent = sendLikeDevice(port, patternBytes(120000));
        EXPECT_TRUE(sent.begun) << c.name;
        // The fault may surface while writing or only while finishing, depending on timing; either
        // way counts as a failed program.
        EXPECT_FALSE(sent.written && sent.finished) << c.name;
        EXPECT_TRUE(sent.error.contains(QLatin1String(c.text))) << c.name << ": " << sent.error.toStdString();
        EXPECT_EQ(port.GetErrorCode(), c.errorCode) << c.name;
        port.close();
        if (c.errorCode == PlotPortHalvern::kErrorBusy)
            EXPECT_EQ(rig.emulator.packetsTaken(), 0) << "nothing is sent to a busy controller";
        else
            EXPECT_EQ(count(rig.emulator.commands(), 16), 1) << c.name << ": the job is ended";
    }
}

TEST(HalvernSerial, StopEndsTheWorkAndResetsIt)
{
    SerialRig rig;
    rig.emulator.holdAfterPackets(1, 1000000); // the controller holds the data
    PlotPortHalvernSerial port(rig.info(), false, QStringLiteral("Inkjet"), QString());
    ASSERT_TRUE(port.open());
    const QByteArray program = patternBytes(150000);
    ASSERT_TRUE(port.beginProgram());
    int offset = 0;
    ASSERT_EQ(port.calcBlockSize(program.constData(), offset, program.size(), kDeviceBlock), kDeviceBlock);
    ASSERT_EQ(port.write(program.constData(), 0, kDeviceBlock), kDeviceBlock);
    // A successful write does not by itself show that the controller has the packet. Waiting for
    // it makes sure the abort hits work in progress.
    ASSERT_TRUE(ZanTest::waitFor([&] { return rig.emulator.packetsTaken() == 1; }, 10000));
    port.abortProgram();
    const QList<quint8> commands = rig.emulator.commands();
    EXPECT_EQ(count(commands, 35), 1) << "work reset";
    EXPECT_EQ(count(commands, 16), 1) << "end of work";
    // The order matters here: the end of work has to follow the reset.
    EXPECT_GT(commands.lastIndexOf(16), commands.lastIndexOf(35));
    // Still one packet, so the abort did not push the rest of the accepted data out.
    EXPECT_EQ(rig.emulator.packetsTaken(), 1);
    EXPECT_TRUE(port.IsPrintFinish());
    port.close();
}

TEST(HalvernSerial, ACancelEndsTheWaitOfAWrite)
{
    SerialRig rig;
    rig.emulator.holdAfterPackets(1, 1000000);
    PlotPortHalvernSerial port(rig.info(), false, QStringLiteral("Inkjet"), QString());
    // Atomic because the canceller thread sets it while the port polls it through the cancel
    // check.
    std::atomic<bool> cancelled{false};
    port.setCancelCheck([&] { return cancelled.load(); });
    ASSERT_TRUE(port.open());
    const QByteArray program = patternBytes(150000);
    ASSERT_TRUE(port.beginProgram());
    int offset = 0;
    port.calcBlockSize(program.constData(), offset, program.size(), kDeviceBlock);
    ASSERT_EQ(port.write(program.constData(), 0, kDeviceBlock), kDeviceBlock);
    ASSERT_TRUE(ZanTest::waitFor([&] { return rig.emulator.packetsTaken() == 1; }, 10000));
    // The delay gives the write below time to start waiting, so that the cancel interrupts a wait
    // and does not merely precede it.
    PlotterThread canceller([&] {
        QThread::msleep(100);
        cancelled = true;
    });
    // Beyond the first packet: held until the controller takes more, or the cancel.
    EXPECT_EQ(port.write(program.constData(), 60000, kDeviceBlock), -1);
    EXPECT_TRUE(port.lastError().contains(QLatin1String("stopped"))) << port.lastError().toStdString();
    // The cancel check still answers true here, and the reset must reach the controller all the
    // same.
    port.abortProgram();
    EXPECT_EQ(count(rig.emulator.commands(), 35), 1);
    port.close();
}

TEST(HalvernSerial, SilenceMidJobFailsAfterTheTries)
{
    SerialRig rig;
    rig.emulator.silenceAfterPackets(1);
    PlotPortHalvernSerial port(rig.info(), false, QStringLiteral("Inkjet"), QString());
    // Fewer looks for a reply in each attempt keep the run short; the time limit below covers the
    // whole job with all its tries.
    port.setReplyPolls(4);
    ASSERT_TRUE(port.open());
    QElapsedTimer timer;
    timer.start();
    const Sent sent = sendLikeDevice(port, patternBytes(120000));
    EXPECT_FALSE(sent.written && sent.finished);
    EXPECT_TRUE(sent.error.contains(QLatin1String("does not answer"))) << sent.error.toStdString();
    EXPECT_LT(timer.elapsed(), 60000);
    port.close();
}

TEST(HalvernSerial, SilenceAtTheStartFailsTheProgramsBeginning)
{
    SerialRig rig;
    rig.emulator.setSilent(true);
    PlotPortHalvernSerial port(rig.info(), false, QStringLiteral("Inkjet"), kPreference);
    port.setReplyPolls(1);
    // Opening succeeds even with a silent controller; the silence first shows when beginProgram
    // waits for answers.
    ASSERT_TRUE(port.open());
    EXPECT_FALSE(port.beginProgram());
    EXPECT_FALSE(port.lastError().isEmpty());
    EXPECT_FALSE(port.linkReady());
    port.close();
}

TEST(HalvernSerial, ACancelDuringTheSetUpEndsTheCommandsTries)
{
    // A silent controller: the set-up's commands would each be tried over
    // and over, for more than a minute in all.
    SerialRig rig;
    rig.emulator.setSilent(true);
    PlotPortHalvernSerial port(rig.info(), false, QStringLiteral("Inkjet"), kPreference);
    std::atomic<bool> cancelled{false};
    port.setCancelCheck([&] { return cancelled.load(); });
    ASSERT_TRUE(port.open());
    // Starts at -1, so the check for more than 0 also fails if the canceller has not taken its
    // count.
    std::atomic<int> sentAtCancel{-1};
    PlotterThread canceller([&] {
        QThread::msleep(1000);
        // Count first, then cancel. A frame that slips in between the two is the one extra that
        // the limit below allows.
        sentAtCancel = rig.emulator.frames().size();
        cancelled = true;
    });
    EXPECT_FALSE(port.beginProgram());
    EXPECT_GT(sentAtCancel.load(), 0);
    // At most the try under way when the cancel came.
    EXPECT_LE(rig.emulator.frames().size(), sentAtCancel.load() + 1);
    EXPECT_FALSE(port.linkReady());
    port.close();
}

TEST(HalvernSerial, TheDefaultSerialSettingsCarryEveryByte)
{
    // The default line asks for XON/XOFF; frames whose sequence or sum is
    // 0x11 or 0x13 would lose those bytes to it. Two hundred commands run
    // the sequence through both.
    SerialRig rig;
    ASSERT_TRUE(rig.line.isValid());
    PlotPortSerialInfo info;
    info.name = rig.line.slavePath();
    ASSERT_EQ(info.flowCtrl, QSerialPort::SoftwareControl);
    PlotPortHalvernSerial port(info, false, QStringLiteral("Inkjet"), QString());
    port.setReplyPolls(20);
    ASSERT_TRUE(port.open()) << port.lastError().toStdString();
    constexpr int kCommands = 200;
    // StartWork returns 1 for an answered command, so the sum is the number of answers.
    int answered = 0;
    for (int i = 0; i < kCommands; ++i)
        answered += port.StartWork();
    EXPECT_EQ(answered, kCommands);
    // Exactly as many frames as calls: a byte lost to flow control would have forced a repeat and
    // raised this count.
    EXPECT_EQ(count(rig.emulator.commands(), 15), kCommands);
    port.close();
}

TEST(HalvernSerialExchange, AHeaderlessReplyIsRefusedAndTheRetryRepeatsTheFrame)
{
    PtyLine line;
    ASSERT_TRUE(line.isValid());
    PlotPortSerialInfo info;
    info.name = line.slavePath();
    info.flowCtrl = QSerialPort::NoFlowControl;
    PlotPortHalvernSerial port(info, false, QStringLiteral("Inkjet"), QString());
    port.setReplyPolls(20);
    ASSERT_TRUE(port.open());

    QByteArray first, second;
    PlotterThread controller([&] {
        first = line.read(16);
        line.write(QByteArray(16, char(0x55))); // sixteen bytes, no header
        second = line.read(16);
        // Builds a valid reply: the '#' header, command code 15, twelve zeros and the frame's
        // sequence number echoed in byte 14. The last byte is the low eight bits of the sum of
        // those fifteen; for sequence 5 that is 35 + 15 + 5 = 55.
        QByteArray reply = QByteArray("#\x0F", 2) + QByteArray(12, '\0') + second[14];
        unsigned sum = 0;
        for (char c : reply)
            sum += quint8(c);
        line.write(reply + char(quint8(sum)));
    });
    const quint8 before = port.sequence();
    EXPECT_EQ(port.StartWork(), 1);
    // The thread fills first and second, so it must have ended before they are read.
    controller.join();
    EXPECT_EQ(first.size(), 16);
    EXPECT_EQ(first, second);
    EXPECT_EQ(quint8(first[14]), before);
    // The cast lets the sequence wrap, so 255 is followed by 0.
    EXPECT_EQ(port.sequence(), quint8(before + 1));
    port.close();
}
