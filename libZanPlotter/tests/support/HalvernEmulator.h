#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <mutex>

namespace ZanTest {

class PtyLine;

// Plays the Halvern inkjet controller: answers command frames, keeps the
// user parameter block, takes program packets and reports its status.
// Scripts make it silent, corrupt replies, refuse packets, stay busy,
// raise alarms or hold the data. Thread-safe: the link's thread serves it
// while the test scripts and inspects it.
class HalvernEmulator
{
public:
    static constexpr int kBlockSize = 104;
    static constexpr quint8 kStatusHeader = 0x40;

    HalvernEmulator();

    // Scripts.
    void setSilent(bool silent);
    void silenceAfterPackets(int packets);
    void corruptNextReplies(int count);
    void refuseNextPackets(int count);
    void setBusy(bool busy);
    void raiseAlarmAfterPackets(int packets, bool alarmA);
    void holdAfterPackets(int packets, int statusReads);
    void setUserBlock(const QByteArray& block);
    // After `after` reads of the user block, the next `reads` come back
    // with a wrong checksum.
    void spoilBlockReads(int after, int reads);

    // What it saw.
    QByteArray userBlock() const;
    // Program data of each job the host finished (command 30), and of the
    // job under way.
    QList<QByteArray> programs() const;
    QByteArray currentProgram() const;
    QList<int> announcements() const;  // serial packet lengths announced
    QList<quint8> commands() const;    // codes of the frames answered or not
    QList<QByteArray> frames() const;  // every frame received
    int packetsTaken() const;
    int packetsRefused() const;
    int statusReads() const;
    // Packets taken when the host first told the controller to start work; -1 before.
    int takenAtWorkStart() const;

    // The protocol, link-free.
    QByteArray handleFrame(const QByteArray& frame); // the reply; empty for none
    int expectedPacket() const;                      // serial: bytes announced, 0 for none
    void handlePacket(const QByteArray& packet, bool usb);
    QByteArray nextInterruptIn(); // USB: a pending reply, else the status; empty when silent
    void queueInterruptIn(const QByteArray& frame);

    // Serves a serial link until `stop`.
    void serve(PtyLine& line, const std::atomic<bool>& stop);

    // A block with the given first 100 bytes and its checksum.
    static QByteArray blockWithChecksum(QByteArray block);

private:
    QByteArray statusFrameLocked(quint8 header);
    QByteArray replyLocked(quint8 code, quint8 sequence, const QByteArray& data);

    mutable std::mutex m_mutex;
    QByteArray m_block;
    QList<QByteArray> m_programs;
    QByteArray m_current;
    QList<int> m_announcements;
    QList<quint8> m_commands;
    QList<QByteArray> m_frames;
    QList<QByteArray> m_pendingIn;
    int m_expectedPacket = 0;
    int m_taken = 0;
    int m_refused = 0;
    int m_statusReads = 0;
    int m_takenAtWorkStart = -1;
    quint8 m_handled = 0;
    quint16 m_takenCount = 0;
    bool m_silent = false;
    int m_silenceAfter = -1;
    int m_corrupt = 0;
    int m_spoilAfter = 0;
    int m_spoilReads = 0;
    int m_refuse = 0;
    bool m_busyScript = false;
    int m_alarmAfter = -1;
    bool m_alarmA = false;
    bool m_alarmRaisedA = false;
    bool m_alarmRaisedB = false;
    int m_holdAfter = -1;
    int m_holdReads = 0;
    bool m_hold = false;
    bool m_readyForData = false;
    bool m_working = false;
    bool m_finished = false;
    int m_busyReadsLeft = -1;
};

} // namespace ZanTest
