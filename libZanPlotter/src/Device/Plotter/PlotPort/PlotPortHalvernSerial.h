#pragma once

#include "PlotPortHalvern.h"
#include "PlotPortSerial.h"

namespace ZanSystem {
namespace Plot {

// The Halvern inkjet controller on a serial line: 16-byte command frames
// with replies checked and retried, programs in announced packets.
class PlotPortHalvernSerial : public PlotPortSerial, public PlotPortHalvern
{
public:
    static constexpr int kCommandTries = 21;
    static constexpr int kReplyTimeoutMs = 2000;   // ms, the line's time-out during an exchange
    static constexpr int kReplyPollMs = 5;         // ms per look at the line
    static constexpr int kReplyPolls = 100;        // looks before an attempt ends
    static constexpr int kDropBytes = 4096;        // bytes dropped before a frame
    static constexpr int kReceiveBufferSize = 256; // bytes
    static constexpr int kPacketDataSize = 49999;  // bytes, the check byte follows
    static constexpr int kPacketWriteTries = 3;
    static constexpr int kAckPollMs = 200;         // ms between acknowledgement polls
    static constexpr int kEndStatusFailures = 10;

    PlotPortHalvernSerial(const PlotPortSerialInfo& info, bool manualFeedSheet, const QString& name,
                          const QString& preference);
    ~PlotPortHalvernSerial() override;

    bool beginProgram() override;
    qint64 write(const char* data, qint64 offset, qint64 length) override;
    int calcBlockSize(const char* data, int& offset, int remaining, int maxBlock) override;
    bool finishProgram() override;
    void abortProgram() override;
    void close() override;
    using PlotPortSerial::lastError;

    bool init() override;
    quint16 CommandOutTODevice(unsigned char command, unsigned char* data, int length,
                               unsigned char* reply) override;
    bool SetWorkPort(int port, int unused) override;
    quint16 SendPltData(const QByteArray& program) override;
    bool GetSysStatue() override;

    // Tests shorten the wait for a silent controller (looks per attempt).
    void setReplyPolls(int polls) { m_replyPolls = polls; }

protected:
    void setFailureText(const QString& text) override { setLastError(text); }
    void endLinkProgram() override { endProgram(); }
    void releaseLink() override;
    void adoptLink() override;

private:
    QString m_openedPortName;
    QString m_preferenceText;
    QString m_lineName;
    int m_replyPolls = kReplyPolls;
    std::array<quint8, kReceiveBufferSize> m_revBuf{};
};

} // namespace Plot
} // namespace ZanSystem
