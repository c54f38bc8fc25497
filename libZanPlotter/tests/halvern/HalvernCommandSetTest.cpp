/*
 * Runs the Halvern command set against an emulator in memory. LoopbackHalvern replaces just the
 * transport: it builds a 16-byte frame, hands it to the emulator, checks the reply and passes the
 * payload back to the port's own code. The tests look at both ends, at the frames the emulator
 * received and at the records or status the port decoded. They cover frame layout and check byte,
 * the 104-byte user block moved in eleven chunks, status frames and the pause request.
 */
#include "Device/Plotter/PlotPort/PlotPortHalvern.h"
#include "support/HalvernEmulator.h"

#include <gtest/gtest.h>

#include <cstring>

using ZanSystem::Plot::CPrintParaZAN;
using ZanSystem::Plot::PlotPortHalvern;
using ZanTest::HalvernEmulator;

namespace {

// The command set over no link at all: frames go straight to the emulator
// and its replies are checked as a link checks them.
class LoopbackHalvern : public PlotPortHalvern
{
public:
    // The emulator is held by reference and must outlive the port, so the tests declare it first.
    explicit LoopbackHalvern(HalvernEmulator& emulator) : m_emulator(emulator) {}

    bool init() override { return true; }
    quint16 CommandOutTODevice(unsigned char command, unsigned char* data, int length,
                               unsigned char* reply) override
    {
        // The sequence number sent is the current one; it advances only after an accepted reply,
        // so a failed command leaves it unchanged for the next attempt.
        const auto frame = commandFrame(command, data, length, m_sequence);
        const QByteArray answer =
            m_emulator.handleFrame(QByteArray(reinterpret_cast<const char*>(frame.data()), kFrameSize));
        // The size is checked before the reply is indexed, because byte 15 is read below.
        if (answer.size() != kFrameSize)
            return 0;
        const quint8* f = reinterpret_cast<const quint8*>(answer.constData());
        // These two commands are answered by status frames, which are checked by their sum alone;
        // other replies have to pass acceptOrdinaryReply, which also gets the command code.
        const bool status = command == CmdGetPltSendState || command == CmdGetFaceData;
        if (status ? frameSum(f) != f[15] : !acceptOrdinaryReply(f, command))
            return 0;
        // A status reply is copied from its header on, 15 bytes, as HandReceive decides by the
        // header what it got. An ordinary reply loses its first two bytes, leaving 13. The check
        // byte at index 15 is left out in both cases. The caller's buffer must be large enough for
        // its command; null means the reply is not wanted.
        if (reply)
            std::memcpy(reply, status ? f : f + 2, status ? 15 : 13);
        // After an ordinary reply the number must skip 64, so 63 is followed by 65; after a status
        // reply it is followed by 64.
        m_sequence = nextSequence(m_sequence, !status);
        return 1;
    }
    bool SetWorkPort(int, int) override
    {
        if (!SwitchPort(0) || !ReadUserWorkData())
            return false;
        // Set only after the port switch and the reading of the user block have succeeded, since
        // GetSysStatue starts to send once this is true.
        m_linkReady = true;
        return true;
    }
    quint16 SendPltData(const QByteArray&) override { return 0; }
    bool GetSysStatue() override
    {
        // No link yet is not an error: the call reports success without sending a frame.
        if (!m_linkReady)
            return true;
        char frame[kFrameSize] = {};
        if (!GetPltSendState(frame))
            return false;
        HandReceive(frame);
        return true;
    }
    QString failure;

protected:
    // Keeps the text in a public member so that tests can see which field a refusal named.
    void setFailureText(const QString& text) override { failure = text; }

private:
    HalvernEmulator& m_emulator;
};

QList<QByteArray> framesOf(const HalvernEmulator& emulator, quint8 code)
{
    QList<QByteArray> out;
    for (const QByteArray& f : emulator.frames()) {
        // Byte 0 of a frame is the header and byte 1 the command code.
        if (quint8(f[1]) == code)
            out << f;
    }
    return out;
}

} // namespace

TEST(HalvernFrames, CarryHeaderCodeDataSequenceAndSum)
{
    struct Case
    {
        quint8 command;
        QByteArray data;
        quint8 sequence;
        QByteArray expected; // 16 bytes
    };
    // The rows already pass 15 bytes: header, code, twelve data bytes and sequence. This adds the
    // sum modulo 256; the first row gives 35 + 14 + 100 = 149, or 0x95. No row sums to 0x23, so
    // the replacement made by checkByte does not come into play.
    auto frame = [](QByteArray bytes) {
        bytes.resize(15);
        unsigned sum = 0;
        for (char c : bytes)
            sum += quint8(c);
        return bytes + char(quint8(sum));
    };
    const QList<Case> cases = {
        {14, {}, 100, frame(QByteArray("#\x0E") + QByteArray(12, '\0') + char(100))},
        {49, QByteArray("\x50\xC3\x00\x00", 4), 101,
         frame(QByteArray("#\x31\x50\xC3", 4) + QByteArray(10, '\0') + char(101))},
        {254, "ACTIVE", 0xFF, frame(QByteArray("#\xFE" "ACTIVE") + QByteArray(6, '\0') + char(0xFF))},
        // Sixteen bytes given: the frame carries the first twelve.
        {57, QByteArray("\x0A\x03" "0123456789ABCD"), 7, frame(QByteArray("#\x39\x0A\x03" "0123456789") + char(7))},
    };
    for (const Case& c : cases) {
        const auto f = PlotPortHalvern::commandFrame(c.command, reinterpret_cast<const quint8*>(c.data.constData()),
                                                     c.data.size(), c.sequence);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(f.data()), 16).toHex(), c.expected.toHex())
            << "command " << int(c.command);
    }
}

TEST(HalvernFrames, SequenceSkipsTheStatusHeaderAfterOrdinaryRepliesOnly)
{
    // Status frames start with 0x40, which is 64. Skipping it applies after ordinary replies, and
    // 255 wraps to 0 because the number is a single byte.
    EXPECT_EQ(PlotPortHalvern::nextSequence(100, true), 101);
    EXPECT_EQ(PlotPortHalvern::nextSequence(63, true), 65);
    EXPECT_EQ(PlotPortHalvern::nextSequence(63, false), 64);
    EXPECT_EQ(PlotPortHalvern::nextSequence(255, true), 0);
}

TEST(HalvernFrames, CheckByteNeverLooksLikeAFrameHeader)
{
    const quint8 makes23[] = {0x20, 0x03};
    const quint8 makes24[] = {0x20, 0x04};
    const quint8 wraps[] = {0xFF, 0x24};
    // 0x20 + 0x03 is 0x23, the # that opens a command frame, so 1 is sent in its place. The
    // neighbouring sum 0x24 passes unchanged, and the third case shows that the comparison is made
    // after the wrap to one byte.
    EXPECT_EQ(PlotPortHalvern::checkByte(makes23, 2), 0x01);
    EXPECT_EQ(PlotPortHalvern::checkByte(makes24, 2), 0x24);
    EXPECT_EQ(PlotPortHalvern::checkByte(wraps, 2), 0x01); // 0x123 modulo 256
}

TEST(HalvernUserBlock, ReadInElevenChunksAndDecoded)
{
    HalvernEmulator emulator;
    QByteArray block(104, '\0');
    const float margin = 42.9f, step = 12.5f;
    std::memcpy(block.data(), &margin, 4);
    block[4] = 9;
    std::memcpy(block.data() + 12, &step, 4);
    block[36] = char(0xF0); // cartridge 1 = -16
    block[37] = char(0xFF);
    block[92] = char(0x26); // paper width 1830
    block[93] = char(0x07);
    block[96] = char(0xA3); // enabled 1 and 2, quality bits 5 and 7
    block[97] = char(0x02); // clean nozzle
    block[100] = 3;         // carriage speed, outside the sum
    // The sum has to be filled in after the fields are set, or the port would refuse the block.
    emulator.setUserBlock(HalvernEmulator::blockWithChecksum(block));
    LoopbackHalvern port(emulator);

    CPrintParaZAN record;
    record.lineQuality = 1;
    ASSERT_TRUE(port.GetSystemParameter(&record));
    const QList<QByteArray> reads = framesOf(emulator, 56);
    // 104 bytes travel as ten chunks of 10 and one of 4, each request carrying the chunk index as
    // its first data byte.
    ASSERT_EQ(reads.size(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(quint8(reads[i][2]), i);
    // The block holds the margin as a float; the record's field is a whole number, so 42.9 loses
    // its fraction.
    EXPECT_EQ(record.rightMargin, 42);
    EXPECT_EQ(record.motionFactor1, 9);
    EXPECT_DOUBLE_EQ(record.XStep1, 12.5);
    EXPECT_EQ(record.Cartridge1, -16);
    EXPECT_DOUBLE_EQ(record.paperWidth, 1830);
    EXPECT_TRUE(record.Enabled1);
    EXPECT_TRUE(record.Enabled2);
    EXPECT_FALSE(record.Enabled3);
    // The record started with 1, so the 2 comes from the block, where quality bits 5 and 7 are
    // both set.
    EXPECT_EQ(record.lineQuality, 2);
    EXPECT_TRUE(record.cleanNozzle);
    EXPECT_FALSE(record.saveInk);
    EXPECT_EQ(record.carruageSpeed, 3);
}

TEST(HalvernUserBlock, NoQualityBitLeavesTheRecordsQualityAndABadSumFails)
{
    HalvernEmulator emulator;
    QByteArray block = HalvernEmulator::blockWithChecksum(QByteArray(104, '\0'));
    // Changed after the checksum was made, without renewing it, to show that this byte may differ
    // and the block still be accepted.
    block[100] = 7; // the carriage speed is not summed
    emulator.setUserBlock(block);
    LoopbackHalvern port(emulator);
    CPrintParaZAN record;
    record.lineQuality = 1;
    ASSERT_TRUE(port.GetSystemParameter(&record));
    EXPECT_EQ(record.lineQuality, 1);

    // Byte 50 lies inside the summed range, so raising it by one without a new checksum makes the
    // block invalid.
    block[50] = char(block[50] + 1);
    emulator.setUserBlock(block);
    CPrintParaZAN untouched;
    untouched.rightMargin = 77;
    EXPECT_FALSE(port.GetSystemParameter(&untouched));
    EXPECT_EQ(untouched.rightMargin, 77);
    // The rejected block is still available from the port as received; just the caller's record is
    // left alone, as the 77 shows.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(port.userBlock().data()), 104), block);
}

TEST(HalvernUserBlock, WrittenInElevenChunksWithItsChecksumAndRoundTrips)
{
    HalvernEmulator emulator;
    LoopbackHalvern port(emulator);
    CPrintParaZAN record;
    record.rightMargin = 75;
    record.motionFactor6 = 11;
    record.XStep4 = 50.5;
    record.printStep2 = 333;
    record.Cartridge16 = -300;
    record.lineWidth = 4;
    record.paperWidth = 1600.9;
    record.platenWidth = 2000;
    record.Enabled3 = true;
    record.lineQuality = 0;
    record.saveInk = true;
    record.XSpeed = 2;
    record.carruageSpeed = 3;
    // This value is not sent: the calibration floats are written as 1000 whatever the record says,
    // so 1000 and not 990 comes back at the end.
    record.XIntendValue = 990;
    ASSERT_TRUE(port.SetPrintParameter(&record));

    const QList<QByteArray> writes = framesOf(emulator, 57);
    ASSERT_EQ(writes.size(), 11);
    for (int i = 0; i < 11; ++i) {
        // The first data byte is the chunk length and the second its index; ten times 10 plus 4
        // makes the 104 bytes.
        EXPECT_EQ(quint8(writes[i][2]), i < 10 ? 10 : 4) << i;
        EXPECT_EQ(quint8(writes[i][3]), i) << i;
    }
    const QByteArray block = emulator.userBlock();
    // Computing the checksum again must change nothing, which holds only if the port stored the
    // right one.
    EXPECT_EQ(block, HalvernEmulator::blockWithChecksum(block)) << "checksum of the changed block";
    float calibration[4];
    std::memcpy(calibration, block.constData() + 68, sizeof calibration);
    for (float c : calibration)
        EXPECT_EQ(c, 1000.0f);

    CPrintParaZAN back;
    ASSERT_TRUE(port.GetSystemParameter(&back));
    EXPECT_EQ(back.rightMargin, 75);
    EXPECT_EQ(back.motionFactor6, 11);
    EXPECT_DOUBLE_EQ(back.XStep4, 50.5);
    EXPECT_EQ(back.printStep2, 333);
    EXPECT_EQ(back.Cartridge16, -300);
    EXPECT_EQ(back.lineWidth, 4);
    // Paper width is kept as a whole number in the block, so 1600.9 comes back as 1600.
    EXPECT_DOUBLE_EQ(back.paperWidth, 1600);
    EXPECT_DOUBLE_EQ(back.platenWidth, 2000);
    EXPECT_TRUE(back.Enabled3);
    EXPECT_EQ(back.lineQuality, 0);
    EXPECT_TRUE(back.saveInk);
    EXPECT_EQ(back.XSpeed, 2);
    EXPECT_EQ(back.carruageSpeed, 3);
    EXPECT_DOUBLE_EQ(back.XIntendValue, 1000);
}

TEST(HalvernUserBlock, AValueItsFieldCannotHoldIsRefusedByName)
{
    struct Case
    {
        const char* field;
        void (*set)(CPrintParaZAN&);
    };
    // The values lie outside what the fields hold: 256 for an unsigned byte, -1 for a field
    // without a sign, 40000 for a signed 16-bit field ending at 32767, and 70000 and 65536 for
    // unsigned 16-bit fields ending at 65535.
    const Case cases[] = {
        {"motionFactor3", [](CPrintParaZAN& r) { r.motionFactor3 = 256; }},
        {"printStep1", [](CPrintParaZAN& r) { r.printStep1 = -1; }},
        {"Cartridge9", [](CPrintParaZAN& r) { r.Cartridge9 = 40000; }},
        {"paperWidth", [](CPrintParaZAN& r) { r.paperWidth = 70000; }},
        {"carruageSpeed", [](CPrintParaZAN& r) { r.carruageSpeed = 65536; }},
    };
    for (const Case& c : cases) {
        HalvernEmulator emulator;
        const QByteArray before = emulator.userBlock();
        LoopbackHalvern port(emulator);
        CPrintParaZAN record;
        c.set(record);
        EXPECT_FALSE(port.SetPrintParameter(&record)) << c.field;
        EXPECT_TRUE(port.failure.contains(QLatin1String(c.field))) << port.failure.toStdString();
        EXPECT_EQ(emulator.userBlock(), before) << c.field;
        // The record is checked before the first write frame goes out, so a refusal cannot leave
        // the device with a partly written block.
        EXPECT_TRUE(framesOf(emulator, 57).isEmpty()) << c.field;
    }
}

TEST(HalvernStatus, FramesDecodeByTheirHeader)
{
    HalvernEmulator emulator;
    LoopbackHalvern port(emulator);
    char frame[16] = {};
    frame[0] = 0x40;
    frame[1] = 0x28;  // data hold, busy
    frame[2] = char(0xA0); // alarm A, work started
    frame[3] = 0x0A;  // ready for data, paused
    // Counts in a status frame have the high byte first, so 01 02 is 0x0102, whereas the user
    // block stores its low byte first.
    frame[4] = 0x01;  // pass count 0x0102
    frame[5] = 0x02;
    frame[6] = 7;
    frame[7] = 0x01;  // taken 0x0100
    frame[10] = 0x02; // alarm B
    port.HandReceive(frame);
    const auto& s = port.status();
    EXPECT_TRUE(s.dataHold && s.machineBusy && s.alarmA && s.workStarted);
    EXPECT_TRUE(s.readyForData && s.machinePaused && s.alarmB);
    EXPECT_EQ(s.passCount, 0x0102);
    EXPECT_EQ(s.handledCount, 7);
    EXPECT_EQ(s.takenCount, 0x0100);

    // A frame starting with # is no status. Its byte 6 is zero, so decoding it by mistake would
    // reset the handled count from 7 to 0.
    char hash[16] = {'#', 0x7F, 0x7F, 0x7F};
    port.HandReceive(hash);
    EXPECT_EQ(port.status().handledCount, 7);
    char face[16] = {'&', 0x00, 0x00, 0x00, 0x00, 0x00, 0x55};
    port.HandReceive(face);
    EXPECT_EQ(port.status().handledCount, 7);
    // Face data is stored with its header, so the index here equals the position in the frame.
    // Taken as a status, the same byte would have changed the handled count to 0x55.
    EXPECT_EQ(port.faceBuffer()[6], 0x55);
}

TEST(HalvernStatus, NoReadBeforeTheLinkIsUpAndActivationThenReset)
{
    HalvernEmulator emulator;
    LoopbackHalvern port(emulator);
    EXPECT_TRUE(port.GetSysStatue());
    EXPECT_TRUE(emulator.frames().isEmpty());
    ASSERT_TRUE(port.InitSystem(1, 0));
    const QList<quint8> commands = emulator.commands();
    // Only the first two commands have a fixed place, activation and then reset; more may follow.
    ASSERT_GE(commands.size(), 2);
    EXPECT_EQ(commands[0], 254);
    EXPECT_EQ(commands[1], 14);
    EXPECT_EQ(framesOf(emulator, 254).value(0).mid(2, 6), QByteArray("ACTIVE"));
}

TEST(HalvernPause, PausingTwiceLeavesNoRequest)
{
    HalvernEmulator emulator;
    LoopbackHalvern port(emulator);
    // Each call flips a pending request, so two cancel out and AutoPause has nothing to send. The
    // single call further down leaves one request, and AutoPause turns it into one command 54.
    port.PausePrint();
    port.PausePrint();
    port.AutoPause();
    EXPECT_TRUE(framesOf(emulator, 54).isEmpty());
    port.PausePrint();
    port.AutoPause();
    EXPECT_EQ(framesOf(emulator, 54).size(), 1);
}
