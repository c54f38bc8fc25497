/*
 * Sends whole programs to the controller through the transfers inherited from PlotPortUsb.
 * SetWorkPort prepares the link; commands then leave on interrupt OUT, while interrupt IN brings
 * both their replies and the status frames. SendPltData is a polling state machine: each cycle
 * calls GetSysStatue, and the counters and flags in m_status choose the next step. Once
 * m_linkReady is false, status reads are skipped and the send loop ends with 0.
 */
#include "PlotPortHalvernUSB.h"

#include <QElapsedTimer>
#include <QThread>

#include <cstring>

namespace ZanSystem {
namespace Plot {

namespace {

// Steps of SendPltData. A packet goes through Prepare, Transfer and Ack, then by NextPacket or
// Hold back to Prepare; a refused one returns from Ack to Transfer. LateStart runs only when
// EarlyStart has not.
enum UsbState { First = 1, Turn = 2, NextPacket = 4, Transfer = 5, Ack = 6, EndOfData = 7, LateStart = 9,
                AwaitWork = 10, JobEnd = 11, EarlyStart = 21, Hold = 100, Prepare = 1000 };

} // namespace

PlotPortHalvernUSB::PlotPortHalvernUSB(const QString& preference, const PlotPortUsbInfo& info, LibUsbAdepter* usb)
    : PlotPortUsb(preference, info, usb)
{
}

PlotPortHalvernUSB::~PlotPortHalvernUSB()
{
    PlotPortHalvernUSB::close();
}

bool PlotPortHalvernUSB::beginProgram()
{
    return beginControllerProgram(0, 0, preference());
}

qint64 PlotPortHalvernUSB::write(const char* data, qint64 offset, qint64 length)
{
    return writeProgram(data, offset, length);
}

int PlotPortHalvernUSB::calcBlockSize(const char* data, int& offset, int remaining, int maxBlock)
{
    noteBlock(offset, remaining);
    return PlotPort::calcBlockSize(data, offset, remaining, maxBlock);
}

bool PlotPortHalvernUSB::finishProgram()
{
    return finishLinkProgram();
}

void PlotPortHalvernUSB::abortProgram()
{
    abortLinkProgram();
}

void PlotPortHalvernUSB::close()
{
    // Must come before the base's close, which drops the handle: a transfer made after that would
    // open the device again.
    closeController();
    PlotPortUsb::close();
}

// Waits for the first read that does not fail, even one of 0 bytes. Twenty seconds of silence are
// only noted in m_workState, so the result is true either way and SetWorkPort need not look at it.
bool PlotPortHalvernUSB::init()
{
    QElapsedTimer elapsed;
    elapsed.start();
    unsigned char buffer[kWakeReadSize];
    while (elapsed.elapsed() < kWakeLimitMs) {
        if (Ex_ReadData(InterruptIn, buffer, kWakeReadSize, kStatusTimeoutMs) != -1)
            return true;
    }
    m_workState = kWorkStateSilent;
    return true;
}

// Returns 1 once a reply is accepted, else 0. The request is built once, so each repeat carries
// the same sequence number; m_sequence moves on only after an accepted reply. `reply` may be null,
// otherwise it needs room for kFrameSize - 1 bytes, the longer of the two copies below.
quint16 PlotPortHalvernUSB::CommandOutTODevice(unsigned char command, unsigned char* data, int length,
                                               unsigned char* reply)
{
    const auto request = commandFrame(command, data, length, m_sequence);
    for (int attempt = 0; attempt < kCommandTries && !setupCancelled(); ++attempt) {
        std::array<quint8, kFrameSize> frame = request;
        if (Ex_WriteData(InterruptOut, frame.data(), kFrameSize, kTransferTimeoutMs) != kFrameSize)
            continue;
        for (int read = 0; read < kReplyReads; ++read) {
            // The read's result is not looked at, so the buffer is cleared first: after a failed
            // read the request itself must not pass for a reply.
            frame.fill(0);
            Ex_ReadData(InterruptIn, frame.data(), kFrameSize, kTransferTimeoutMs);
            if (command == CmdGetFaceData) {
                if (frame[0] != kFaceHeader || frameSum(frame.data()) != frame[15])
                    return 0;
                if (reply)
                    std::memcpy(reply, frame.data(), kFrameSize - 1);
                m_sequence = nextSequence(m_sequence, false);
                return 1;
            }
            if (acceptOrdinaryReply(frame.data(), command)) {
                if (reply)
                    std::memcpy(reply, frame.data() + 2, kFrameSize - 3);
                m_sequence = nextSequence(m_sequence, true);
                return 1;
            }
        }
    }
    return 0;
}

bool PlotPortHalvernUSB::SetWorkPort(int port, int unused)
{
    Q_UNUSED(unused);
    if (port != 0 || !SwitchPort(0))
        return false;
    init();
    return completeLinkSetup();
}

// Answers true without reading while the link is not ready, so callers test m_linkReady
// themselves. A short frame, or one whose sum differs from byte 15, never reaches HandReceive.
bool PlotPortHalvernUSB::GetSysStatue()
{
    if (!m_linkReady)
        return true;
    unsigned char frame[kFrameSize] = {};
    if (Ex_ReadData(InterruptIn, frame, kFrameSize, kStatusTimeoutMs) < kFrameSize)
        return false;
    if (frameSum(frame) != frame[15])
        return false;
    HandReceive(reinterpret_cast<const char*>(frame));
    return true;
}

quint16 PlotPortHalvernUSB::SendPltData(const QByteArray& program)
{
    quint8* packet = startProgramSend(m_usbPacketBuffer, kUsbPacketBufferSize);
    if (!packet)
        return 0;
    int state = First;
    // Makes 0 the first count waited for: quint8(0 - 255) is 1. The 8-bit difference also carries
    // later comparisons over the wrap.
    quint8 lastHandled = 255;
    quint16 lastTaken = 0;
    bool started = false;
    int readPosition = 0;
    int sendFailures = 0;
    int failedStatusReads = 0;
    int refusals = 0;

    for (;;) {
        QThread::msleep(kCycleSleepMs);
        // A controller that stopped answering ends the task instead of holding it.
        if (GetSysStatue()) {
            failedStatusReads = 0;
        } else if (++failedStatusReads >= kMaxFailedStatusReads) {
            fail(Failure::Silent);
            m_linkReady = false;
            return 0;
        }
        AutoPause();
        const HalvernStatus& s = m_status;
        bool act = true;
        // A step that sets act runs the next state in this same cycle; one that leaves it false
        // waits for a fresh status read.
        while (act) {
            act = false;
            switch (state) {
            case First:
                if (s.readyForData) {
                    state = Turn;
                    act = true;
                }
                break;
            case Turn:
                if (quint8(s.handledCount - lastHandled) == 1) {
                    lastHandled = s.handledCount;
                    state = Prepare;
                    act = true;
                }
                break;
            case NextPacket:
                state = Prepare;
                act = true;
                break;
            case Prepare: {
                // Zeroing pads the last packet. A program of 10000 bytes goes out as 8183 bytes,
                // then as 1817 bytes and 6366 zeros, each with its check byte; the next pass finds
                // n = 0.
                std::memset(packet, 0, size_t(kPacketSize));
                const int n = std::min(kPacketDataSize, program.size() - readPosition);
                if (n <= 0) {
                    state = EndOfData;
                    act = true;
                    break;
                }
                std::memcpy(packet, program.constData() + readPosition, size_t(n));
                readPosition += n;
                packet[kPacketDataSize] = checkByte(packet, kPacketDataSize);
                state = Transfer;
                act = true;
                break;
            }
            case Transfer:
                if (Ex_Vender_ScanOrPrint(0, kPacketSize) != 0
                    || Ex_WriteData(BulkOut, packet, kPacketSize, kBulkTimeoutMs) != kPacketSize) {
                    // The state stays Transfer, so the next cycle sends the same packet again; a
                    // successful send clears the failure count.
                    Ex_Vender_ScanOrPrint(1, kPacketSize);
                    unsigned char scratch[kPacketSize];
                    Ex_ReadData(BulkIn, scratch, kPacketSize, kTransferTimeoutMs);
                    if (++sendFailures >= kPacketSendTries) {
                        fail(Failure::LinkLost);
                        m_linkReady = false;
                        return 0;
                    }
                    break;
                }
                sendFailures = 0;
                m_bytesSent += kPacketSize;
                for (int i = 0; i < kStatusReadsAfterPacket; ++i)
                    GetSysStatue();
                // The packet just sent is not yet counted as accepted. 1922 accepted packets make
                // 15727726 bytes, still below the limit of 15728641; 1923 reach it.
                if (started || qint64(m_acceptedPackets) * kPacketDataSize < kEarlyStartBytes)
                    state = Ack;
                else
                    state = EarlyStart;
                act = true;
                break;
            case EarlyStart:
                if (StartWork()) {
                    QThread::msleep(kEarlyStartPauseMs);
                    started = true;
                    state = Ack;
                }
                break;
            case Ack:
                if (!GetSysStatue())
                    break;
                // One step of handledCount means the packet was dealt with; takenCount tells
                // whether it was kept. From 4 and 4, a status of 5 and 4 is a refusal, 5 and 5 an
                // acceptance. The buffer is not refilled before Prepare, so a refused packet can
                // be sent again as it is.
                if (quint8(s.handledCount - lastHandled) == 1) {
                    lastHandled = s.handledCount;
                    if (s.takenCount == lastTaken) {
                        if (++refusals > kMaxPacketRefusals) {
                            fail(Failure::PacketRefused);
                            return 0;
                        }
                        state = Transfer; // the same packet once more
                    } else {
                        refusals = 0;
                        ++m_acceptedPackets;
                        lastTaken = s.takenCount;
                        state = s.dataHold ? Hold : NextPacket;
                    }
                }
                break;
            case Hold:
                if (!s.dataHold)
                    state = NextPacket;
                break;
            case EndOfData:
                if (PltFinish()) {
                    state = started ? AwaitWork : LateStart;
                    act = true;
                }
                break;
            case LateStart:
                if (StartWork()) {
                    started = true;
                    state = AwaitWork;
                    act = true;
                }
                break;
            case AwaitWork:
                QThread::msleep(kAwaitWorkPollMs);
                // Busy must be seen to rise before JobEnd waits for it to fall, or a machine that
                // has not begun yet would count as finished.
                if (s.machineBusy) {
                    state = JobEnd;
                    act = true;
                }
                break;
            case JobEnd: {
                readFace();
                if (!s.machineBusy) {
                    if (!m_linkReady)
                        return 0;
                    return endSequence();
                }
                break;
            }
            default:
                return 0;
            }
        }
        // Looked at once per cycle, after the steps. A stop or an alarm still runs endSequence,
        // but not over a lost link.
        if (m_stopRequested) {
            if (!m_linkReady)
                return 0;
            return endSequence();
        }
        if (!m_linkReady)
            return 0;
        if (s.alarmA || s.alarmB)
            return endSequence();
    }
}

} // namespace Plot
} // namespace ZanSystem
