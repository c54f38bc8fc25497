/*
 * Drives an inkjet controller over a serial line, using short checked command frames for control
 * and larger checked packets for the plot data. The line itself comes from PlotPortSerial and the
 * shared controller state from PlotPortHalvern; the overrides here join the two. beginProgram(),
 * write() and finishProgram() hand the job to the controller code, while SendPltData() takes a
 * whole program and steps it through a state machine. CommandOutTODevice() carries one command and
 * its reply, and reports a failed write through m_lineOk, so that SendPltData() can tell a broken
 * line from a controller that merely did not answer.
 */
#include "PlotPortHalvernSerial.h"

#include <QSerialPort>
#include <QThread>

#include <cstring>

namespace ZanSystem {
namespace Plot {

namespace {

// Matches no port name, so init() opens the line the first time.
const QString kNoPortName = QString(QChar(1));

// The usual round is Next, Announce, Transfer, Ack and back to Next. Start and WorkStart are
// passed once, after the first accepted packet. Hold takes the place of Next while the controller
// asks for no more data, and EndOfData and JobEnd close the program.
enum SerialState { Next = 1, Announce = 2, Transfer = 3, Ack = 6, EndOfData = 7, JobEnd = 8, Start = 11,
                   WorkStart = 12, Hold = 100 };

// The frames are binary: XON and XOFF bytes are data on this line, never
// flow control, whatever the configuration says.
PlotPortSerialInfo withoutSoftwareFlowControl(PlotPortSerialInfo info)
{
    if (info.flowCtrl == QSerialPort::SoftwareControl)
        info.flowCtrl = QSerialPort::NoFlowControl;
    return info;
}

} // namespace

PlotPortHalvernSerial::PlotPortHalvernSerial(const PlotPortSerialInfo& info, bool manualFeedSheet,
                                             const QString& name, const QString& preference)
    : PlotPortSerial(withoutSoftwareFlowControl(info), manualFeedSheet, name), m_openedPortName(kNoPortName),
      m_preferenceText(preference), m_lineName(info.name)
{
}

PlotPortHalvernSerial::~PlotPortHalvernSerial()
{
    // This must happen here: once this destructor has finished, the base destructor's close() can
    // only reach PlotPortSerial::close(), which knows nothing of the controller.
    PlotPortHalvernSerial::close();
}

bool PlotPortHalvernSerial::beginProgram()
{
    // Forgetting the name makes the next init() close and reopen the line. The reopening also
    // clears a stall left by the previous program, which would otherwise make each write fail at
    // once.
    m_openedPortName = kNoPortName;
    return beginControllerProgram(1, 0, m_preferenceText);
}

qint64 PlotPortHalvernSerial::write(const char* data, qint64 offset, qint64 length)
{
    return writeProgram(data, offset, length);
}

int PlotPortHalvernSerial::calcBlockSize(const char* data, int& offset, int remaining, int maxBlock)
{
    // Noted before the base call, because that call takes offset by reference and may move it.
    noteBlock(offset, remaining);
    return PlotPort::calcBlockSize(data, offset, remaining, maxBlock);
}

bool PlotPortHalvernSerial::finishProgram()
{
    return finishLinkProgram();
}

void PlotPortHalvernSerial::abortProgram()
{
    abortLinkProgram();
}

void PlotPortHalvernSerial::close()
{
    // The controller is closed first, while the line is still open to it. Clearing m_portOpen
    // afterwards makes a later init() open the line again.
    closeController();
    m_portOpen = false;
    PlotPortSerial::close();
}

void PlotPortHalvernSerial::releaseLink()
{
    moveLineToThread(nullptr);
}

void PlotPortHalvernSerial::adoptLink()
{
    // Qt lets a thread pull an object to itself only when the object belongs to no thread, so a
    // line that was not released stays where it is.
    if (lineIsLoose())
        moveLineToThread(QThread::currentThread());
}

bool PlotPortHalvernSerial::init()
{
    if (m_portOpen && m_openedPortName == m_lineName)
        return true;
    // PlotPortSerial::open() returns at once when a port exists, so the old line has to be closed
    // for a real reopening.
    if (m_portOpen) {
        PlotPortSerial::close();
        m_portOpen = false;
    }
    const bool opened = PlotPortSerial::open();
    if (opened) {
        m_openedPortName = m_lineName;
        m_portOpen = true;
    }
    return opened;
}

// Returns 1 once a matching reply has arrived, otherwise 0. A reply buffer, when given, needs room
// for kFrameSize - 1 bytes (15): status and face replies are copied from their header up to the
// checksum, ordinary replies without their first two bytes and the last.
quint16 PlotPortHalvernSerial::CommandOutTODevice(unsigned char command, unsigned char* data, int length,
                                                  unsigned char* reply)
{
    const quint8 expected = command == CmdGetPltSendState ? kStatusHeader
                          : command == CmdGetFaceData     ? kFaceHeader
                                                          : kFrameHeader;
    const bool ordinary = expected == kFrameHeader;
    // Built once, so each retry repeats the same sequence number; m_sequence moves on only after a
    // reply has been accepted.
    const auto frame = commandFrame(command, data, length, m_sequence);
    for (int attempt = 0; attempt < kCommandTries && !setupCancelled(); ++attempt) {
        m_lineOk = true;
        setTimeout(kReplyTimeoutMs);
        // Takes in and drops what is already waiting, so that a late answer to an earlier attempt
        // is not read as the answer to this one.
        pollInput(0);
        PlotPortSerial::read(kDropBytes);
        if (PlotPortSerial::write(reinterpret_cast<const char*>(frame.data()), 0, kFrameSize) != kFrameSize) {
            m_lineOk = false;
            return 0;
        }
        int polls = 0;
        int received = 0;
        // With the default of 100 looks of 5 ms, a silent attempt lasts about half a second, and
        // all 21 attempts about ten seconds.
        while (polls < m_replyPolls) {
            const QByteArray got = PlotPortSerial::read(kReceiveBufferSize);
            if (got.isEmpty()) {
                pollInput(kReplyPollMs);
                ++polls;
                continue;
            }
            for (char byte : got) {
                if (received < kFrameSize)
                    m_revBuf[size_t(received)] = quint8(byte);
                ++received;
            }
            if (received < kFrameSize)
                continue;
            // The header may sit anywhere up to position 16.
            for (int at = 0; at <= kFrameSize; ++at) {
                if (m_revBuf[size_t(at)] != expected)
                    continue;
                const quint8* f = m_revBuf.data() + at;
                if (!ordinary && frameSum(f) == f[15]) {
                    if (reply)
                        std::memcpy(reply, f, kFrameSize - 1);
                    m_sequence = nextSequence(m_sequence, false);
                    return 1;
                }
                if (ordinary && acceptOrdinaryReply(f, command)) {
                    if (reply)
                        std::memcpy(reply, f + 2, kFrameSize - 3);
                    m_sequence = nextSequence(m_sequence, true);
                    return 1;
                }
                break;
            }
            // A full frame's worth of bytes without a valid reply also uses up a look, so steady
            // noise cannot keep the attempt alive.
            ++polls;
            received = 0;
        }
    }
    return 0;
}

bool PlotPortHalvernSerial::SetWorkPort(int port, int unused)
{
    Q_UNUSED(port);
    Q_UNUSED(unused);
    if (!init() || !SwitchPort(0))
        return false;
    return completeLinkSetup();
}

bool PlotPortHalvernSerial::GetSysStatue()
{
    // Until the link is ready nothing is asked and m_status stays as it was, so true does not by
    // itself mean a fresh status.
    if (!m_linkReady)
        return true;
    char frame[kFrameSize] = {};
    if (!GetPltSendState(frame))
        return false;
    HandReceive(frame);
    return true;
}

quint16 PlotPortHalvernSerial::SendPltData(const QByteArray& program)
{
    quint8* packet = startProgramSend(m_serialPacketBuffer, kSerialPacketBufferSize);
    if (!packet)
        return 0;
    int state = Next;
    int writeFailures = 0;
    int statusFailures = 0;
    int refusals = 0;
    quint16 lastTaken = 0;
    quint8 lastHandled = 0;
    bool started = false;
    int afterStart = Next;
    int readPosition = 0;
    int packetLength = 0;
    auto lost = [this] {
        m_linkReady = false;
        return quint16(0);
    };
    // A controller that stopped answering ends the task instead of holding it.
    auto silent = [this, &lost] {
        fail(Failure::Silent);
        return lost();
    };

    for (;;) {
        bool act = false;
        switch (state) {
        case Next: {
            std::memset(packet, 0, size_t(kSerialPacketBufferSize));
            // A program of 100,000 bytes goes out as 49,999, 49,999 and 2 data bytes. With the
            // check byte the packet lengths are 50,000, 50,000 and 3.
            const int n = std::min(kPacketDataSize, program.size() - readPosition);
            if (n <= 0) {
                state = EndOfData;
                act = true;
                break;
            }
            std::memcpy(packet, program.constData() + readPosition, size_t(n));
            readPosition += n;
            packet[n] = checkByte(packet, n);
            packetLength = n + 1;
            state = Announce;
            act = true;
            break;
        }
        case Announce:
            if (SetSendLength(packetLength)) {
                noteExchange(true);
                state = Transfer;
                act = true;
            } else if (!m_lineOk) {
                return lost();
            } else if (!noteExchange(false)) {
                return silent();
            }
            break;
        case Transfer: {
            const qint64 written = PlotPortSerial::write(reinterpret_cast<const char*>(packet), 0, packetLength);
            if (written > 0)
                m_bytesSent += written;
            if (written == packetLength) {
                writeFailures = 0;
                state = Ack;
                // From Next to here each successful step continues directly, so a stop request is
                // not looked at between announcing a packet and sending it.
                act = true;
            } else if (++writeFailures >= kPacketWriteTries) {
                return lost();
            }
            break;
        }
        case Ack: {
            waitMs(kAckPollMs);
            if (!GetSysStatue()) {
                if (!noteExchange(false))
                    return silent();
                break;
            }
            noteExchange(true);
            const HalvernStatus& s = m_status;
            bool accepted = false;
            // The count is one byte and wraps, hence the cast: after 255 a reading of 0 still
            // gives a difference of 1. No difference means the packet is still being worked on,
            // and Ack polls again.
            if (quint8(s.handledCount - lastHandled) == 1) {
                // Handled but not taken means refused. The packet buffer is still intact, so going
                // back to Announce can resend it without touching readPosition.
                if (s.takenCount == lastTaken) {
                    lastHandled = s.handledCount;
                    if (++refusals > kMaxPacketRefusals) {
                        fail(Failure::PacketRefused);
                        return 0;
                    }
                    state = Announce; // the same packet once more
                } else {
                    refusals = 0;
                    ++m_acceptedPackets;
                    accepted = true;
                    state = s.dataHold ? Hold : Next;
                    if (s.alarmA || s.alarmB)
                        return endSequence();
                    lastTaken = s.takenCount;
                    lastHandled = s.handledCount;
                }
            }
            AutoPause();
            // Work starts once the first packet is in; the state it set is kept.
            if (!started && accepted) {
                // Either Next or Hold. WorkStart resumes there once the controller reports that
                // work has begun.
                afterStart = state;
                if (StartWork()) {
                    state = WorkStart;
                    act = true;
                } else {
                    state = Start;
                }
            } else if (started && state == Hold) {
                act = true;
            }
            break;
        }
        case Start:
            if (StartWork()) {
                noteExchange(true);
                state = WorkStart;
                act = true;
            } else if (!noteExchange(false)) {
                return silent();
            }
            break;
        case WorkStart:
            if (GetSysStatue()) {
                noteExchange(true);
                if (m_status.workStarted) {
                    started = true;
                    state = afterStart;
                }
            } else if (!noteExchange(false)) {
                return silent();
            }
            break;
        case Hold:
            if (GetSysStatue()) {
                noteExchange(true);
                if (!m_status.dataHold)
                    state = Next;
            } else if (!noteExchange(false)) {
                return silent();
            }
            break;
        case EndOfData:
            if (PltFinish()) {
                noteExchange(true);
                state = JobEnd;
                act = true;
            } else if (!noteExchange(false)) {
                return silent();
            }
            break;
        case JobEnd: {
            waitMs(kAckPollMs);
            readFace();
            if (!GetSysStatue()) {
                // Ten failed polls in a row are tolerated and the eleventh gives up; one good
                // status starts the count again.
                if (++statusFailures > kEndStatusFailures)
                    return 0;
            } else if (!m_status.machineBusy || m_status.alarmA || m_status.alarmB) {
                return endSequence();
            } else {
                AutoPause();
                statusFailures = 0;
            }
            break;
        }
        default:
            return 0;
        }
        if (act)
            continue;
        if (!m_lineOk)
            return lost();
        // Both base classes have a member of this name, so it must be qualified.
        if (PlotPortHalvern::m_stopRequested) {
            waitMs(kAckPollMs);
            return endSequence();
        }
    }
}

} // namespace Plot
} // namespace ZanSystem
