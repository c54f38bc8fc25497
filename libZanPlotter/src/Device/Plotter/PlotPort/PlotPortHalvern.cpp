/*
 * Drives an inkjet controller with small checksummed command frames and sends each program from a
 * background task. beginControllerProgram() prepares the link and the machine parameters; the
 * first writeProgram() starts the task with the whole program, and later calls only pace the
 * caller against the bytes sent. Finishing or aborting waits for the task, which holds the link
 * while it runs. The task records its outcome as a failure code, and the caller turns that into
 * text. The parameter block m_userBlock mirrors the controller's own and serves both the parameter
 * methods and the printed length.
 */
#include "PlotPortHalvern.h"

#include "Device/Plotter/Generator/Inkjet/InkjetProgGen.h"
#include "PlotLogger.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

namespace ZanSystem {
namespace Plot {

namespace {

// Exchanges in a row that the controller may leave unanswered before a
// send task gives the link up.
constexpr int kMaxSilentExchanges = 3;
constexpr quint8 kActivateText[] = {'A', 'C', 'T', 'I', 'V', 'E'};

// Offsets in the user parameter block (little-endian).
constexpr int kRightMarginOffset = 0;
// Six single bytes, 4 to 9; the floats of the X steps start at 12, so bytes 10 and 11 have no
// field here.
constexpr int kMotionFactorsOffset = 4;
constexpr int kXStepsOffset = 12;
constexpr int kPrintStepsOffset = 28;
// Sixteen signed 16-bit values, bytes 36 to 67.
constexpr int kCartridgesOffset = 36;
constexpr int kXIntendOffset = 68;
constexpr int kYIntendOffset = 72;
constexpr int kXActualOffset = 76;
constexpr int kYActualOffset = 80;
constexpr int kScanningOffset = 84;
constexpr int kLineWidthOffset = 88;
constexpr int kPaperWidthOffset = 92;
constexpr int kPlatenWidthOffset = 94;
constexpr int kFlagsOffset = 96;
constexpr int kXSpeedOffset = 98;
constexpr int kCarriageSpeedOffset = 100;

// Indexed by line quality 0 to 2. Bits 0 to 3 of the same word are the enabled flags.
constexpr quint16 kQualityBits[] = {1u << 5, 1u << 6, 1u << 7};
constexpr quint16 kSaveInkBit = 1u << 8;
constexpr quint16 kCleanNozzleBit = 1u << 9;

void putU16(quint8* p, quint16 v)
{
    p[0] = quint8(v);
    p[1] = quint8(v >> 8);
}

// Put together byte by byte, so neither the host's byte order nor the alignment of `p` matters:
// 0x34, 0x12 reads as 0x1234.
quint16 getU16(const quint8* p)
{
    return quint16(p[0] | (p[1] << 8));
}

void putU32(quint8* p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = quint8(v >> (8 * i));
}

quint32 getU32(const quint8* p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// Narrows to single precision and stores the bit pattern, low byte first: 1.0 becomes 00 00 80 3F.
void putFloat(quint8* p, double v)
{
    const float f = float(v);
    quint32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    putU32(p, bits);
}

double getFloat(const quint8* p)
{
    const quint32 bits = getU32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return double(f);
}

} // namespace

PlotPortHalvern::PlotPortHalvern()
{
    resetMembers();
}

PlotPortHalvern::~PlotPortHalvern() = default;

// Must not run while a send task is alive, because the task works with these members. m_userBlock,
// m_faceBuffer and m_settleOnClose are left as they are.
void PlotPortHalvern::resetMembers()
{
    m_busState = 10;
    m_workState = 21;
    m_paused = false;
    m_resumeRequested = false;
    m_printing = false;
    m_stopRequested = false;
    m_pauseRequested = false;
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<quint8>().swap(m_usbPacketBuffer);
    std::vector<quint8>().swap(m_serialPacketBuffer);
    m_sequence = kFirstSequence;
    m_errorCode = 0;
    m_portOpen = false;
    m_acceptedPackets = 0;
    m_bytesSent = 0;
    m_lineOk = true;
    m_linkReady = false;
    m_failure = int(Failure::None);
    m_silentExchanges = 0;
    m_programLength = -1;
    m_taskStarted = false;
    m_status = HalvernStatus();
}

// Data starts at byte 2, the sequence number sits at 14 and the sum at 15. Longer data is cut to
// kFrameDataSize; shorter, null or negative-length data leaves zeros in the rest.
std::array<quint8, PlotPortHalvern::kFrameSize> PlotPortHalvern::commandFrame(quint8 command, const quint8* data,
                                                                              int length, quint8 sequence)
{
    std::array<quint8, kFrameSize> frame{};
    frame[0] = kFrameHeader;
    frame[1] = command;
    const int carried = std::max(0, std::min(length, kFrameDataSize));
    if (data && carried > 0)
        std::memcpy(frame.data() + 2, data, size_t(carried));
    frame[14] = sequence;
    frame[15] = frameSum(frame.data());
    return frame;
}

// Leaves out the last byte, which holds the sum itself, so the same function fills a frame and
// checks a received one.
quint8 PlotPortHalvern::frameSum(const quint8* frame)
{
    unsigned sum = 0;
    for (int i = 0; i < kFrameSize - 1; ++i)
        sum += frame[i];
    return quint8(sum);
}

// Wraps from 255 to 0. After an ordinary reply the value of kStatusHeader is skipped, so it does
// not come up as a sequence number there.
quint8 PlotPortHalvern::nextSequence(quint8 sequence, bool ordinaryReply)
{
    quint8 next = quint8(sequence + 1);
    if (ordinaryReply && next == kStatusHeader)
        next = quint8(next + 1);
    return next;
}

// Low byte of the sum, before the replacement below: 0x80 and 0x90 add up to 0x110, which leaves
// 0x10.
quint8 PlotPortHalvern::checkByte(const quint8* data, int length)
{
    unsigned sum = 0;
    for (int i = 0; i < length; ++i)
        sum += data[i];
    const quint8 check = quint8(sum);
    return check == kFrameHeader ? quint8(0x01) : check; // never a frame header
}

// Adds little-endian words modulo 65536. The counted words must end before kChecksumOffset, or
// storing the result would change the sum.
quint16 PlotPortHalvern::blockChecksum(const quint8* block)
{
    unsigned sum = 0;
    for (int i = 0; i < kCheckedWords; ++i)
        sum += getU16(block + 2 * i);
    return quint16(sum);
}

// The echoed command and the current sequence number must both match, so a reply that belongs to
// an earlier frame is turned down even if its sum is right.
bool PlotPortHalvern::acceptOrdinaryReply(const quint8* frame, quint8 command) const
{
    return frameSum(frame) == frame[15] && frame[0] == kFrameHeader && frame[1] == command
        && frame[14] == m_sequence;
}

void PlotPortHalvern::waitMs(int msecs) const
{
    QThread::msleep(ulong(msecs));
}

// Answers whether to go on. With a limit of 3, the first two silent exchanges in a row return true
// and the third false; one answered exchange starts the count anew.
bool PlotPortHalvern::noteExchange(bool answered)
{
    if (answered) {
        m_silentExchanges = 0;
        return true;
    }
    return ++m_silentExchanges < kMaxSilentExchanges;
}

// Allocates the packet buffers that resetMembers() or closeController() released; buffers still
// there keep their size.
bool PlotPortHalvern::InitSystem(int a, int b)
{
    if (m_usbPacketBuffer.empty())
        m_usbPacketBuffer.assign(kUsbPacketBufferSize, 0);
    if (m_serialPacketBuffer.empty())
        m_serialPacketBuffer.assign(kSerialPacketBufferSize, 0);
    return SetWorkPort(a, b);
}

// The command methods below go through here. Most callers take a result of 1 as success, while
// StartStartPlt() and SetSendLength() accept anything but 0.
quint16 PlotPortHalvern::CommandOutTOCom(unsigned char command, unsigned char* data, int length,
                                         unsigned char* reply)
{
    return CommandOutTODevice(command, data, length, reply);
}

quint16 PlotPortHalvern::Reset()
{
    return CommandOutTOCom(CmdReset, nullptr, 0, nullptr);
}

quint16 PlotPortHalvern::StartWork()
{
    return CommandOutTOCom(CmdStartWork, nullptr, 0, nullptr);
}

quint16 PlotPortHalvern::EndWork()
{
    return CommandOutTOCom(CmdEndWork, nullptr, 0, nullptr);
}

// Part 1 fills the buffer from byte 0 and part 2 from byte 16, 14 bytes each. Another `n` is still
// sent, but its reply is not stored.
bool PlotPortHalvern::GetFace(int n)
{
    unsigned char data = quint8(n);
    unsigned char reply[kFrameSize] = {};
    if (CommandOutTOCom(CmdGetFace, &data, 1, reply) != 1)
        return false;
    if (n == 1)
        std::memcpy(m_faceBuffer.data(), reply, 14);
    else if (n == 2)
        std::memcpy(m_faceBuffer.data() + 16, reply, 14);
    return true;
}

quint16 PlotPortHalvern::PltFinish()
{
    return CommandOutTOCom(CmdPltFinish, nullptr, 0, nullptr);
}

quint16 PlotPortHalvern::WorkReset()
{
    return CommandOutTOCom(CmdWorkReset, nullptr, 0, nullptr);
}

bool PlotPortHalvern::StartStartPlt()
{
    return CommandOutTOCom(CmdStartStartPlt, nullptr, 0, nullptr) != 0;
}

bool PlotPortHalvern::GetPltSendState(char* buffer)
{
    return CommandOutTOCom(CmdGetPltSendState, nullptr, 0, reinterpret_cast<unsigned char*>(buffer)) == 1;
}

// Goes out as four bytes, low byte first: 1000 (0x3E8) is sent as E8 03 00 00.
bool PlotPortHalvern::SetSendLength(long length)
{
    unsigned char data[4];
    for (int i = 0; i < 4; ++i)
        data[i] = quint8(quint32(length) >> (8 * i));
    return CommandOutTOCom(CmdSetSendLength, data, 4, nullptr) != 0;
}

// The reply lands directly in the caller's buffer; readFace() passes one of kFrameSize bytes.
bool PlotPortHalvern::GetFaceData(char* buffer)
{
    return CommandOutTOCom(CmdGetFaceData, nullptr, 0, reinterpret_cast<unsigned char*>(buffer)) == 1;
}

quint16 PlotPortHalvern::RestoreWork()
{
    return CommandOutTOCom(CmdRestoreWork, nullptr, 0, nullptr);
}

quint16 PlotPortHalvern::SysPause()
{
    return CommandOutTOCom(CmdSysPause, nullptr, 0, nullptr);
}

// Activation and reset succeed only as a pair: if the reset is not confirmed, the next try sends
// the activation text again. An unconfirmed activation is repeated without a pause.
bool PlotPortHalvern::SwitchPort(int unused)
{
    Q_UNUSED(unused);
    unsigned char text[sizeof kActivateText];
    std::memcpy(text, kActivateText, sizeof text);
    for (int attempt = 0; attempt < kActivateTries; ++attempt) {
        if (CommandOutTOCom(CmdActivate, text, int(sizeof text), nullptr) != 1)
            continue;
        waitMs(kActivateResetPauseMs);
        if (Reset() == 1)
            return true;
    }
    return false;
}

// Copies whole chunks and makes length / kUserChunkSize + 1 reads, so `buffer` must have room
// beyond `length`. With chunks of ten, a length of 25 takes 3 reads and fills 30 bytes, and so
// does a length of 20.
bool PlotPortHalvern::ReadUserPara(char* buffer, int length, int unused)
{
    Q_UNUSED(unused);
    for (int i = 0; i <= length / kUserChunkSize; ++i) {
        unsigned char index[2] = {quint8(i), quint8(i >> 8)};
        unsigned char reply[kFrameSize] = {};
        if (CommandOutTOCom(CmdReadUserChunk, index, 2, reply) != 1)
            return false;
        std::memcpy(buffer + kUserChunkSize * i, reply, kUserChunkSize);
    }
    return true;
}

bool PlotPortHalvern::ReadUserWorkData()
{
    // Whole chunks can run past kUserBlockSize, so they are gathered here first. This also keeps
    // m_userBlock unchanged when a chunk fails.
    char scratch[1024] = {};
    if (!ReadUserPara(scratch, kUserBlockSize))
        return false;
    std::memcpy(m_userBlock.data(), scratch, kUserBlockSize);
    // The block has already been replaced at this point: after a mismatch m_userBlock holds what
    // was read, and only the result tells.
    return getU16(m_userBlock.data() + kChecksumOffset) == blockChecksum(m_userBlock.data());
}

// Each chunk carries its own count and number, so the last may be shorter: with chunks of ten, 25
// bytes go as 10, 10 and 5. The first chunk that is not confirmed ends the write, with the earlier
// ones already sent.
bool PlotPortHalvern::WriteUserPara(char* buffer, int length)
{
    if (length <= 0)
        return true;
    quint16 result = 0;
    int index = 0;
    for (int start = 0; start < length; start += kUserChunkSize, ++index) {
        const int count = std::min(kUserChunkSize, length - start);
        // Two bytes of head, ten of data: the frame carries twelve.
        unsigned char data[16] = {};
        data[0] = quint8(count);
        // One byte for the number: past 256 chunks the numbers would repeat.
        data[1] = quint8(index);
        std::memcpy(data + 2, buffer + start, size_t(count));
        result = CommandOutTOCom(CmdWriteUserChunk, data, int(sizeof data), nullptr);
        if (result != 1)
            return false;
    }
    return result == 1;
}

bool PlotPortHalvern::WriteUserDataToMachine()
{
    const bool written = WriteUserPara(reinterpret_cast<char*>(m_userBlock.data()), kUserBlockSize);
    if (written)
        waitMs(kUserBlockWritePauseMs);
    return written;
}

// Reads the block afresh and decodes it. `record` stays untouched when the read or the checksum
// fails; when no quality bit is set, its lineQuality keeps the caller's value.
bool PlotPortHalvern::GetSystemParameter(CPrintParaZAN* record)
{
    if (!record || !ReadUserWorkData())
        return false;
    const quint8* b = m_userBlock.data();
    CPrintParaZAN& r = *record;
    r.rightMargin = int(getFloat(b + kRightMarginOffset));
    for (int i = 0; i < 6; ++i)
        motionFactorOf(r, i) = b[kMotionFactorsOffset + i];
    for (int i = 0; i < 4; ++i)
        xStepOf(r, i) = getFloat(b + kXStepsOffset + 4 * i);
    for (int i = 0; i < 4; ++i)
        printStepOf(r, i) = getU16(b + kPrintStepsOffset + 2 * i);
    // The cast through qint16 brings the sign back: 0xFFFE is read as -2.
    for (int i = 0; i < 16; ++i)
        cartridgeOf(r, i) = qint16(getU16(b + kCartridgesOffset + 2 * i));
    r.XIntendValue = getFloat(b + kXIntendOffset);
    r.YIntendValue = getFloat(b + kYIntendOffset);
    r.XActualValue = getFloat(b + kXActualOffset);
    r.YActualValue = getFloat(b + kYActualOffset);
    r.scanningBu = int(getFloat(b + kScanningOffset));
    r.lineWidth = int(getU32(b + kLineWidthOffset));
    r.paperWidth = getU16(b + kPaperWidthOffset);
    r.platenWidth = getU16(b + kPlatenWidthOffset);
    const quint16 flags = getU16(b + kFlagsOffset);
    for (int i = 0; i < 4; ++i)
        enabledOf(r, i) = flags & (1u << i);
    for (int q = 0; q < 3; ++q) {
        if (flags & kQualityBits[q])
            r.lineQuality = q; // the highest set bit wins
    }
    r.saveInk = flags & kSaveInkBit;
    r.cleanNozzle = flags & kCleanNozzleBit;
    r.XSpeed = getU16(b + kXSpeedOffset);
    r.carruageSpeed = getU16(b + kCarriageSpeedOffset);
    return true;
}

// The range checks come first, so a rejected record changes neither m_userBlock nor the
// controller. After them the fields go to the offsets GetSystemParameter() reads, the checksum
// last because it covers them. Bytes without a field keep what the block held before. If sending
// fails, m_userBlock already has the new values.
bool PlotPortHalvern::SetPrintParameter(CPrintParaZAN* record)
{
    if (!record)
        return false;
    CPrintParaZAN& r = *record;
    // A value its field cannot hold would reach the controller wrapped.
    QString badField;
    // Keeps the first field that fails, for the message; NaN and infinities fail as well.
    auto check = [&badField](const char* name, double value, double low, double high) {
        if (badField.isEmpty() && !(std::isfinite(value) && value >= low && value <= high))
            badField = QStringLiteral("%1 (%2)").arg(QLatin1String(name)).arg(value);
    };
    constexpr double kU8 = 255, kU16 = 65535, kU32 = 4294967295.0, kI16Low = -32768, kI16High = 32767;
    // Bound for the single-precision fields: a larger double may have no finite float to narrow
    // to.
    const double kFloat = double(std::numeric_limits<float>::max());
    check("rightMargin", r.rightMargin, -kFloat, kFloat);
    for (int i = 0; i < 6; ++i)
        check(qPrintable(QStringLiteral("motionFactor%1").arg(i + 1)), motionFactorOf(r, i), 0, kU8);
    for (int i = 0; i < 4; ++i)
        check(qPrintable(QStringLiteral("XStep%1").arg(i + 1)), xStepOf(r, i), -kFloat, kFloat);
    for (int i = 0; i < 4; ++i)
        check(qPrintable(QStringLiteral("printStep%1").arg(i + 1)), printStepOf(r, i), 0, kU16);
    for (int i = 0; i < 16; ++i)
        check(qPrintable(QStringLiteral("Cartridge%1").arg(i + 1)), cartridgeOf(r, i), kI16Low, kI16High);
    check("scanningBu", r.scanningBu, -kFloat, kFloat);
    check("lineWidth", r.lineWidth, 0, kU32);
    // Tested the way it is stored, without its fraction: 65535.7 passes and goes out as 65535.
    check("paperWidth", std::trunc(r.paperWidth), 0, kU16);
    check("platenWidth", std::trunc(r.platenWidth), 0, kU16);
    check("XSpeed", r.XSpeed, 0, kU16);
    check("carruageSpeed", r.carruageSpeed, 0, kU16);
    if (!badField.isEmpty()) {
        setFailureText(tr("The machine parameter %1 does not fit the controller's parameter block.").arg(badField));
        return false;
    }

    quint8* b = m_userBlock.data();
    putFloat(b + kRightMarginOffset, r.rightMargin);
    for (int i = 0; i < 6; ++i)
        b[kMotionFactorsOffset + i] = quint8(motionFactorOf(r, i));
    for (int i = 0; i < 4; ++i)
        putFloat(b + kXStepsOffset + 4 * i, xStepOf(r, i));
    for (int i = 0; i < 4; ++i)
        putU16(b + kPrintStepsOffset + 2 * i, quint16(printStepOf(r, i)));
    for (int i = 0; i < 16; ++i)
        putU16(b + kCartridgesOffset + 2 * i, quint16(qint16(cartridgeOf(r, i))));
    // These four are not taken from the record: whatever it holds, the block gets
    // kCalibrationValue.
    for (int offset : {kXIntendOffset, kYIntendOffset, kXActualOffset, kYActualOffset})
        putFloat(b + offset, kCalibrationValue);
    putFloat(b + kScanningOffset, r.scanningBu);
    putU32(b + kLineWidthOffset, quint32(r.lineWidth));
    putU16(b + kPaperWidthOffset, quint16(std::trunc(r.paperWidth)));
    putU16(b + kPlatenWidthOffset, quint16(std::trunc(r.platenWidth)));
    quint16 flags = 0;
    for (int i = 0; i < 4; ++i) {
        if (enabledOf(r, i))
            flags |= quint16(1u << i);
    }
    // Quality 1 with the first two enabled flags gives 0x43. A quality outside 0 to 2 sets none of
    // its three bits.
    if (r.lineQuality >= 0 && r.lineQuality <= 2)
        flags |= kQualityBits[r.lineQuality];
    if (r.saveInk)
        flags |= kSaveInkBit;
    if (r.cleanNozzle)
        flags |= kCleanNozzleBit;
    putU16(b + kFlagsOffset, flags);
    putU16(b + kXSpeedOffset, quint16(r.XSpeed));
    putU16(b + kCarriageSpeedOffset, quint16(r.carruageSpeed));
    // The controller checks the block it is given against this word.
    putU16(b + kChecksumOffset, blockChecksum(b));
    if (!WriteUserDataToMachine()) {
        setFailureText(tr("The inkjet controller did not take the machine parameters."));
        return false;
    }
    return true;
}

bool PlotPortHalvern::SetPrintData(char* data, long length)
{
    Q_UNUSED(data);
    Q_UNUSED(length);
    return true;
}

// Multiplies the pass count of the last status by one of the four X steps. The number of enabled
// flags picks the step, not which ones are set: flags 0x05 count 2, so the float at offset 16 is
// used, and a step of 0.5 with 10 passes gives 5.0.
double PlotPortHalvern::GetPrintedLength() const
{
    const quint16 flags = getU16(m_userBlock.data() + kFlagsOffset);
    int n = 0;
    for (int i = 0; i < 4; ++i)
        n += (flags >> i) & 1;
    if (n == 0)
        return 0.0; // no cartridge, no step
    return getFloat(m_userBlock.data() + kXStepsOffset + 4 * (n - 1)) * m_status.passCount;
}

// Sorts a received frame by its first byte: ordinary replies are ignored, a face frame goes to
// m_faceBuffer, and any other header is decoded as a status. Two-byte values here come high byte
// first, unlike in the parameter block: 0x01, 0x02 in bytes 4 and 5 make a pass count of 258.
void PlotPortHalvern::HandReceive(const char* frame16)
{
    const quint8* f = reinterpret_cast<const quint8*>(frame16);
    if (f[0] == kFrameHeader)
        return;
    if (f[0] == kFaceHeader) {
        std::memcpy(m_faceBuffer.data(), f, kFrameSize);
        return;
    }
    HalvernStatus& s = m_status;
    // The keptBits fields gather bits that have no flag of their own: 0x5F, for example, leaves
    // out 0x20 and 0x80, which alarmA and workStarted take.
    s.keptBits1 = f[1] & 0x17;
    s.dataHold = f[1] & 0x08;
    s.machineBusy = f[1] & 0x20;
    s.keptBits2 = f[2] & 0x5F;
    s.alarmA = f[2] & 0x20;
    s.workStarted = f[2] & 0x80;
    s.keptBits3 = f[3] & 0x75;
    s.readyForData = f[3] & 0x02;
    s.machinePaused = f[3] & 0x08;
    s.passCount = qint16((f[4] << 8) | f[5]);
    s.handledCount = f[6];
    s.takenCount = quint16((f[7] << 8) | f[8]);
    s.value9 = f[9];
    s.keptBits10 = f[10] & 0x1D;
    s.alarmB = f[10] & 0x02;
    s.value11 = quint16((f[11] << 8) | f[12]);
    s.value13 = quint16((f[13] << 8) | f[14]);
}

// Matches the pause and resume requests with the state the machine last reported. A resume needs
// m_paused set, so when the machine has just reported a pause, this call notes it and the next one
// resumes. Requests stay pending until the controller confirms the command, so later calls try
// again.
void PlotPortHalvern::AutoPause()
{
    if (m_status.machinePaused) {
        if (m_resumeRequested && m_paused) {
            if (RestoreWork() == 1) {
                m_resumeRequested = false;
                m_paused = false;
            }
        } else {
            m_paused = true;
            // A pending pause is sent even to a machine that is already paused, because only a
            // confirmed command clears the request.
            if (!m_pauseRequested)
                return;
        }
    } else {
        m_paused = false;
    }
    if (m_pauseRequested && SysPause() == 1) {
        m_paused = true;
        m_pauseRequested = false;
    }
}

// Runs inside the send task. While paused, the start is turned into a resume request and this
// program fails with StartRefused; nothing of it is sent.
void PlotPortHalvern::StartPrint(const QByteArray& program)
{
    if (m_paused) {
        m_resumeRequested = true;
        fail(Failure::StartRefused);
        return;
    }
    m_errorCode = 0;
    m_printing = true;
    PrintAndCut(program);
}

void PlotPortHalvern::PrintAndCut(const QByteArray& program)
{
    // What the controller reports now decides, not what an earlier job left.
    if (m_linkReady)
        GetSysStatue();
    // Without a ready link the status was not refreshed, so the one already held decides.
    if (m_status.machineBusy) {
        m_errorCode = kErrorBusy;
        fail(Failure::Busy);
        m_printing = false;
        return;
    }
    // A stop that came before the task began still counts.
    m_acceptedPackets = 0;
    WorkWithPlt(program);
}

// Sends the program and then settles on one outcome. Alarm A is tested after alarm B so that its
// code stays when both are raised; a stop ranks below the alarms, and a result of 0 counts as a
// lost link only if no other failure was recorded.
void PlotPortHalvern::WorkWithPlt(const QByteArray& program)
{
    const quint16 result = SendPltData(program);
    if (m_status.alarmB)
        m_errorCode = kErrorAlarmB;
    if (m_status.alarmA)
        m_errorCode = kErrorAlarmA;
    if (m_errorCode == kErrorAlarmA)
        fail(Failure::AlarmA);
    else if (m_errorCode == kErrorAlarmB)
        fail(Failure::AlarmB);
    else if (m_stopRequested)
        fail(Failure::Stopped);
    else if (result == 0 && Failure(m_failure.load()) == Failure::None)
        fail(Failure::LinkLost);
    m_paused = false;
    m_stopRequested = false;
    m_printing = false;
}

// Ends the controller's work and returns 1 on every path, so the result does not tell whether the
// commands were confirmed.
quint16 PlotPortHalvern::endSequence()
{
    // A controller that stopped answering is not asked eleven times over.
    auto tryCommand = [this](quint16 (PlotPortHalvern::*command)()) {
        for (int attempt = 0; attempt < kEndCommandTries; ++attempt) {
            if ((this->*command)() == 1)
                return noteExchange(true) && attempt < kEndCommandTries - 1;
            // The count of silent exchanges carries over from earlier ones: if it stands at 2 on
            // entry, a single unanswered command ends the sequence.
            if (!noteExchange(false))
                return false;
            waitMs(kEndCommandPauseMs);
        }
        return false;
    };
    // After a stop, the status is read until the machine reports busy, an alarm shows or no answer
    // comes, and only then is the work reset.
    if (m_stopRequested) {
        for (int i = 0; i < kEndStatusReads; ++i) {
            if (!GetSysStatue() || m_status.machineBusy || m_status.alarmA || m_status.alarmB)
                break;
        }
        if (!tryCommand(&PlotPortHalvern::WorkReset))
            return 1;
    }
    if (!tryCommand(&PlotPortHalvern::EndWork))
        return 1;
    // The opposite of the loop above: this one reads on while the machine is busy.
    for (int i = 0; i < kEndStatusReads; ++i) {
        if (!GetSysStatue() || !m_status.machineBusy || m_status.alarmA || m_status.alarmB)
            break;
    }
    return 1;
}

// The new watcher is what allows writeProgram() to take data. Members are reset only after the
// earlier task has ended, and an empty `preference` leaves the controller's parameters alone.
bool PlotPortHalvern::beginControllerProgram(int a, int b, const QString& preference)
{
    waitForTask(); // an earlier program's task must not share the link
    m_sendWatcher.reset(new QFutureWatcher<void>);
    resetMembers();
    m_inSetup = true;
    InitSystem(a, b);
    bool ready = !setupCancelled();
    if (ready && !preference.isEmpty()) {
        InkjetProgGenPref pref = InkjetProgGen::getMachineParamter(preference);
        ready = SetPrintParameter(&pref.printSet) && !setupCancelled();
    }
    m_inSetup = false;
    return ready;
}

// Must be called before the first writeProgram(): at offset 0 `remaining` is the length of the
// whole program, while writeProgram() itself is told only the length of a block.
void PlotPortHalvern::noteBlock(int offset, int remaining)
{
    if (offset == 0 && !m_taskStarted)
        m_programLength = remaining;
}

// At offset 0 `data` must hold the whole program, not just `length` bytes, because the task takes
// all of it at once. Returning `length` means the block was accepted, not that it was sent;
// finishControllerProgram() gives the outcome.
qint64 PlotPortHalvern::writeProgram(const char* data, qint64 offset, qint64 length)
{
    if (!m_sendWatcher) {
        setFailureText(tr("No program was begun on the inkjet controller."));
        return -1;
    }
    if (offset == 0 && !m_taskStarted) {
        // The whole program: raster bytes may be 0, so no terminator counts.
        const QByteArray program(data, int(m_programLength >= 0 ? m_programLength : length));
        m_taskStarted = true;
        m_settleOnClose = true;
        // The link is handed over: released here, adopted by the task, released at its end and
        // adopted again in waitForTask().
        releaseLink();
        m_sendWatcher->setFuture(QtConcurrent::run([this, program] {
            // Exceptions end here, so the link is still released below and the caller finds a
            // failure code.
            try {
                adoptLink();
                StartPrint(program);
            } catch (...) {
                fail(Failure::Unexpected);
                m_printing = false;
            }
            releaseLink();
        }));
    }
    // Holds the caller back until the task has sent everything before this block: for offset 2000
    // it waits until m_bytesSent reaches 2000. Offset 0 does not wait.
    while (offset > m_bytesSent) {
        // A finished task sends no more bytes, so waiting on would never end.
        if (!m_taskStarted || m_sendWatcher->future().isFinished()) {
            setFailureText(failureText());
            return -1;
        }
        if (m_stopCheck && m_stopCheck()) {
            // The task owns the link until it has ended the controller's work.
            abortControllerProgram();
            setFailureText(tr("Sending to the inkjet controller was stopped."));
            return -1;
        }
        waitMs(kPacingSleepMs);
    }
    return length;
}

// Has no time limit: it returns when the task ends, and meanwhile turns a positive stop check into
// a stop request. Without a started task it does nothing, so the link is not adopted twice.
void PlotPortHalvern::waitForTask()
{
    if (!m_taskStarted)
        return;
    const QFuture<void> task = m_sendWatcher->future();
    while (!task.isFinished()) {
        // Testing m_stopRequested first keeps a pending stop from being requested again on each
        // round.
        if (!m_stopRequested && m_stopCheck && m_stopCheck())
            StopPrint();
        waitMs(kPacingSleepMs);
    }
    adoptLink();
    m_taskStarted = false;
}

// Whether a task ran is noted first, because waitForTask() clears m_taskStarted. A program for
// which no task was started counts as finished; otherwise both the failure and the error code must
// be clear.
bool PlotPortHalvern::finishControllerProgram()
{
    const bool ran = m_taskStarted;
    waitForTask();
    if (!ran)
        return true;
    if (Failure(m_failure.load()) == Failure::None && m_errorCode == 0)
        return true;
    setFailureText(failureText());
    return false;
}

// The stop has to come before the wait, or the wait would last until the whole program was sent.
void PlotPortHalvern::abortControllerProgram()
{
    if (!m_taskStarted)
        return;
    StopPrint();
    waitForTask();
}

// The link's own ending follows once the task is over, whether or not the printing succeeded.
bool PlotPortHalvern::finishLinkProgram()
{
    const bool printed = finishControllerProgram();
    endLinkProgram();
    return printed;
}

void PlotPortHalvern::abortLinkProgram()
{
    abortControllerProgram();
    endLinkProgram();
}

// Returns a buffer of at least `size` bytes, or null when the controller refused, with the failure
// already recorded. A buffer that is large enough keeps its old contents. The pointer goes stale
// once the vector is resized or released.
quint8* PlotPortHalvern::startProgramSend(std::vector<quint8>& buffer, int size)
{
    m_paused = false;
    m_resumeRequested = false;
    m_pauseRequested = false;
    if (!StartStartPlt()) {
        fail(Failure::StartRefused);
        return nullptr;
    }
    if (buffer.size() < size_t(size))
        buffer.assign(size_t(size), 0);
    return buffer.data();
}

// The link counts as ready only after the parameter block was read with a matching checksum. That
// read also gives SetPrintParameter() and GetPrintedLength() a block to work from.
bool PlotPortHalvern::completeLinkSetup()
{
    if (!ReadUserWorkData())
        return false;
    m_busState = 11;
    m_linkReady = true;
    return true;
}

// The last byte of the reply is not copied, and a failed read leaves the earlier face data in
// place.
void PlotPortHalvern::readFace()
{
    char face[kFrameSize] = {};
    if (GetFaceData(face))
        std::memcpy(m_faceBuffer.data(), face, kFrameSize - 1);
}

// Can be repeated: with no task, no watcher and m_settleOnClose cleared, little is left to do. The
// task must end before the watcher and the packet buffers go. The settling pause is taken once,
// and only if a task was started.
void PlotPortHalvern::closeController()
{
    abortControllerProgram(); // a program not finished by now is stopped, not waited for
    m_sendWatcher.reset();
    m_bytesSent = 0;
    std::vector<quint8>().swap(m_usbPacketBuffer);
    std::vector<quint8>().swap(m_serialPacketBuffer);
    if (m_settleOnClose) {
        m_settleOnClose = false;
        waitMs(kCloseSettleMs); // the controller settles before the link goes
    }
}

QString PlotPortHalvern::failureText() const
{
    switch (Failure(m_failure.load())) {
    case Failure::Busy:
        return tr("The inkjet controller is busy: the program was not sent.");
    case Failure::AlarmA:
        return tr("The inkjet controller raised alarm A: printing stopped.");
    case Failure::AlarmB:
        return tr("The inkjet controller raised alarm B: printing stopped.");
    case Failure::StartRefused:
        return tr("The inkjet controller refused to start the program transfer.");
    case Failure::PacketRefused:
        return tr("The inkjet controller refused a program packet again and again.");
    case Failure::Stopped:
        return tr("Sending to the inkjet controller was stopped.");
    case Failure::Silent:
        return tr("The inkjet controller does not answer.");
    case Failure::Unexpected:
        return tr("Sending to the inkjet controller failed unexpectedly.");
    // Both share the text below, so a task that ended early without recording a failure still
    // yields a message.
    case Failure::LinkLost:
    case Failure::None:
        break;
    }
    return tr("The link to the inkjet controller was lost.");
}

} // namespace Plot
} // namespace ZanSystem
