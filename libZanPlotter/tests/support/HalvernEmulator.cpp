/*
 * Emulates the controller as a state machine fed by handleFrame() for 16-byte command frames and
 * handlePacket() for program data. A serial link reaches both through serve(); over USB the
 * callbacks call them directly and fetch answers with nextInterruptIn(). Scripts only set counters
 * and flags, which later frames and packets use up. One non-recursive mutex guards the state, so
 * the helpers ending in Locked must be called with it held and must not call the public accessors.
 */
#include "HalvernEmulator.h"

#include "PtyLine.h"

#include <QtEndian>

#include <cstring>

namespace ZanTest {

namespace {

constexpr int kFrame = 16;
constexpr int kUsbPacketData = 8183;
constexpr int kBusyReadsAfterFinish = 3; // status reads the printing takes after the end of data

// Keeps the low 8 bits of the total: bytes 0xF0 and 0x20 add up to 0x110 and give 0x10.
quint8 sum(const QByteArray& bytes, int count)
{
    unsigned s = 0;
    for (int i = 0; i < count; ++i)
        s += quint8(bytes[i]);
    return quint8(s);
}

// Check byte of a program packet. A sum equal to '#', the byte that opens a command frame, is
// replaced: 0x123 is cut to 0x23, which is '#', so 0x01 is returned.
quint8 check(const QByteArray& data)
{
    const quint8 s = sum(data, data.size());
    return s == '#' ? 0x01 : s;
}

} // namespace

HalvernEmulator::HalvernEmulator()
{
    QByteArray block(kBlockSize, '\0');
    // Something recognisable: the factory's right margin 60.0 and a few steps.
    const float margin = 60.0f;
    // The float fills bytes 0 to 3 in the machine's own byte order; the loop then puts 3 to 8 into
    // bytes 4 to 9.
    std::memcpy(block.data(), &margin, 4);
    for (int i = 0; i < 6; ++i)
        block[4 + i] = char(3 + i);
    m_block = blockWithChecksum(block);
}

// Adds the first 100 bytes as 50 little-endian words, modulo 65536, and stores the sum low byte
// first in bytes 102 and 103. If the only non-zero word is 0x01FF, they become 0xFF and 0x01.
// Bytes 100 and 101 are not covered by the sum.
QByteArray HalvernEmulator::blockWithChecksum(QByteArray block)
{
    block.resize(kBlockSize);
    unsigned s = 0;
    for (int i = 0; i < 50; ++i)
        s += quint8(block[2 * i]) | (quint8(block[2 * i + 1]) << 8);
    block[102] = char(quint8(s));
    block[103] = char(quint8(s >> 8));
    return block;
}

void HalvernEmulator::setSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent = silent;
}

void HalvernEmulator::silenceAfterPackets(int packets)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Compared for equality with m_taken, which runs on across jobs. The number therefore counts
    // from the emulator's creation, and one already passed has no effect.
    m_silenceAfter = packets;
}

void HalvernEmulator::corruptNextReplies(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_corrupt = count;
}

void HalvernEmulator::spoilBlockReads(int after, int reads)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_spoilAfter = after;
    m_spoilReads = reads;
}

void HalvernEmulator::refuseNextPackets(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refuse = count;
}

void HalvernEmulator::setBusy(bool busy)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_busyScript = busy;
}

void HalvernEmulator::raiseAlarmAfterPackets(int packets, bool alarmA)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_alarmAfter = packets;
    m_alarmA = alarmA;
}

void HalvernEmulator::holdAfterPackets(int packets, int statusReads)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holdAfter = packets;
    m_holdReads = statusReads;
}

void HalvernEmulator::setUserBlock(const QByteArray& block)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The checksum is kept as given, so a test can plant a wrong one; use blockWithChecksum() for
    // a valid block.
    m_block = block.left(kBlockSize);
    m_block.resize(kBlockSize);
}

QByteArray HalvernEmulator::userBlock() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_block;
}

QList<QByteArray> HalvernEmulator::programs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_programs;
}

QByteArray HalvernEmulator::currentProgram() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_current;
}

QList<int> HalvernEmulator::announcements() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_announcements;
}

QList<quint8> HalvernEmulator::commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

QList<QByteArray> HalvernEmulator::frames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

int HalvernEmulator::packetsTaken() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_taken;
}

int HalvernEmulator::packetsRefused() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refused;
}

int HalvernEmulator::statusReads() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statusReads;
}

int HalvernEmulator::takenAtWorkStart() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_takenAtWorkStart;
}

int HalvernEmulator::expectedPacket() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_expectedPacket;
}

// Time passes here by status reads, not by the clock: each frame built moves the hold and the
// printing one step on, before its flags are set.
QByteArray HalvernEmulator::statusFrameLocked(quint8 header)
{
    ++m_statusReads;
    // With 2 reads scripted, the first frame after the hold begins still shows it and the second
    // shows it released. With 0 the hold never ends by itself.
    if (m_holdReads > 0 && m_hold && --m_holdReads == 0)
        m_hold = false;
    // From 3, two more frames show the work going on and the third shows it done. -1 means that no
    // countdown is running.
    if (m_busyReadsLeft > 0 && --m_busyReadsLeft == 0)
        m_working = false; // printed
    QByteArray f(kFrame, '\0');
    f[0] = char(header);
    const bool busy = m_busyScript || m_working;
    f[1] = char((m_hold ? 0x08 : 0) | (busy ? 0x20 : 0));
    f[2] = char((m_alarmRaisedA ? 0x20 : 0) | (m_working ? 0x80 : 0));
    f[3] = char(m_readyForData ? 0x02 : 0);
    f[6] = char(m_handled);
    // High byte first, unlike the little-endian numbers in the command data: 300 is sent as 0x01,
    // 0x2C.
    f[7] = char(m_takenCount >> 8);
    f[8] = char(m_takenCount);
    f[10] = char(m_alarmRaisedB ? 0x02 : 0);
    f[15] = char(sum(f, 15));
    return f;
}

QByteArray HalvernEmulator::replyLocked(quint8 code, quint8 sequence, const QByteArray& data)
{
    QByteArray f(kFrame, '\0');
    f[0] = '#';
    f[1] = char(code);
    // Data beyond 12 bytes is dropped and unused places stay zero, so the sequence number always
    // sits in byte 14.
    for (int i = 0; i < 12 && i < data.size(); ++i)
        f[2 + i] = data[i];
    f[14] = char(sequence);
    f[15] = char(sum(f, 15));
    return f;
}

QByteArray HalvernEmulator::handleFrame(const QByteArray& frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frames << frame;
    // A malformed frame is kept in m_frames but gets no reply and no entry in m_commands. A valid
    // frame met with silence is entered in both.
    if (frame.size() != kFrame || frame[0] != '#' || sum(frame, 15) != quint8(frame[15]))
        return QByteArray();
    const quint8 code = quint8(frame[1]);
    const quint8 sequence = quint8(frame[14]);
    const QByteArray data = frame.mid(2, 12);
    m_commands << code;
    if (m_silent)
        return QByteArray();

    QByteArray reply;
    switch (code) {
    case 48:
        reply = statusFrameLocked(kStatusHeader);
        break;
    case 50: {
        reply = QByteArray(kFrame, '\0');
        reply[0] = '&';
        reply[1] = 0x11;
        reply[15] = char(sum(reply, 15));
        break;
    }
    case 56: {
        const int index = quint8(data[0]) | (quint8(data[1]) << 8);
        // The 104-byte block is read in chunks of 10: indexes 0 to 9 are full, index 10 has the
        // last 4 bytes, and higher ones are empty.
        QByteArray chunk = m_block.mid(10 * index, 10);
        // A read starts at the first chunk; its first byte then spoils the sum.
        if (index == 0 && m_spoilAfter > 0) {
            --m_spoilAfter;
        } else if (index == 0 && m_spoilReads > 0 && !chunk.isEmpty()) {
            --m_spoilReads;
            // Only the copy is changed, and before the frame's own sum is computed. The frame thus
            // arrives valid while the block's checksum fails, and m_block stays intact.
            chunk[0] = char(chunk[0] ^ 0x5A);
        }
        reply = replyLocked(code, sequence, chunk);
        break;
    }
    case 57: {
        const int count = quint8(data[0]);
        const int index = quint8(data[1]);
        // The bounds keep the write inside the 10 data bytes and the block: at index 10 only bytes
        // 100 to 103 can be written.
        for (int i = 0; i < count && i < 10 && 10 * index + i < kBlockSize; ++i)
            m_block[10 * index + i] = data[2 + i];
        reply = replyLocked(code, sequence, QByteArray());
        break;
    }
    case 47:
        // Opens a job. The counters shown in the status start again, while m_taken, m_refused and
        // the finished programs carry on.
        m_takenAtWorkStart = -1;
        m_readyForData = true;
        m_handled = 0;
        m_takenCount = 0;
        m_current.clear();
        m_finished = false;
        m_busyReadsLeft = -1;
        reply = replyLocked(code, sequence, QByteArray());
        break;
    case 49:
        // From now on serve() reads this many bytes as one packet instead of looking for a frame.
        m_expectedPacket = int(qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(data.constData())));
        m_announcements << m_expectedPacket;
        reply = replyLocked(code, sequence, QByteArray());
        break;
    case 15:
        // Only the first start in a job is noted; a repeated command does not move the mark.
        if (m_takenAtWorkStart < 0)
            m_takenAtWorkStart = m_taken;
        m_working = true;
        // The start of work and the end of data may come in either order; whichever comes second
        // begins the countdown.
        if (m_finished)
            m_busyReadsLeft = kBusyReadsAfterFinish;
        reply = replyLocked(code, sequence, QByteArray());
        break;
    case 30:
        m_finished = true;
        // m_current is not cleared until the next job opens, so currentProgram() still returns the
        // finished data.
        m_programs << m_current;
        if (m_working)
            m_busyReadsLeft = kBusyReadsAfterFinish;
        reply = replyLocked(code, sequence, QByteArray());
        break;
    case 16:
    case 35:
        // Stops at once without a countdown. Data of an unfinished job stays in m_current and is
        // not added to m_programs.
        m_working = false;
        m_readyForData = false;
        reply = replyLocked(code, sequence, QByteArray());
        break;
    default:
        reply = replyLocked(code, sequence, QByteArray());
        break;
    }
    if (m_corrupt > 0) {
        --m_corrupt;
        // The complement always differs from the right sum. The command has already taken effect,
        // so a host that repeats it runs it twice.
        reply[15] = char(~quint8(reply[15]));
    }
    return reply;
}

void HalvernEmulator::handlePacket(const QByteArray& packet, bool usb)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An announcement covers one packet, even one that is then ignored or refused; serve() goes
    // back to frames after it.
    m_expectedPacket = 0;
    if (m_silent || packet.size() < 2)
        return;
    const QByteArray data = packet.left(usb ? kUsbPacketData : packet.size() - 1);
    // On USB the check byte sits at offset 8183, so the packet must have at least 8184 bytes; on a
    // serial link it is the last byte.
    const bool good = check(data) == quint8(packet[usb ? kUsbPacketData : packet.size() - 1]);
    ++m_handled;
    // A refused packet counts as handled but not as taken, and the status shows both numbers. One
    // with a bad check also uses up a scripted refusal.
    if (m_refuse > 0 || !good) {
        if (m_refuse > 0)
            --m_refuse;
        ++m_refused;
        return;
    }
    ++m_takenCount;
    ++m_taken;
    m_current += data;
    if (m_taken == m_alarmAfter) {
        m_alarmRaisedA = m_alarmA;
        m_alarmRaisedB = !m_alarmA;
    }
    if (m_taken == m_holdAfter)
        m_hold = true;
    if (m_taken == m_silenceAfter)
        m_silent = true;
}

QByteArray HalvernEmulator::nextInterruptIn()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replies already queued are delivered before any status, even after the emulator has gone
    // silent.
    if (!m_pendingIn.isEmpty())
        return m_pendingIn.takeFirst();
    if (m_silent)
        return QByteArray();
    return statusFrameLocked(kStatusHeader);
}

void HalvernEmulator::queueInterruptIn(const QByteArray& frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pendingIn << frame;
}

void HalvernEmulator::serve(PtyLine& line, const std::atomic<bool>& stop)
{
    QByteArray buffer;
    while (!stop) {
        const int packet = expectedPacket();
        const int want = packet > 0 ? packet : kFrame;
        // Asks only for what is missing, so the next unit's bytes stay on the line: with 10 of 16
        // here, it asks for 6.
        buffer += line.read(want - buffer.size(), 20);
        if (buffer.size() < want)
            continue;
        const QByteArray unit = buffer.left(want);
        buffer.remove(0, want);
        if (packet > 0) {
            // Packets get no direct answer; the host learns their fate from the counters in the
            // status.
            handlePacket(unit, false);
            continue;
        }
        const QByteArray reply = handleFrame(unit);
        if (!reply.isEmpty())
            line.write(reply);
    }
}

} // namespace ZanTest
