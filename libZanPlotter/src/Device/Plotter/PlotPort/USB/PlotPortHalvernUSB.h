#pragma once

#include "Device/Plotter/PlotPort/PlotPortHalvern.h"
#include "PlotPortUsb.h"

namespace ZanSystem {
namespace Plot {

// The Halvern inkjet controller on USB: command frames over the interrupt
// endpoints, status frames read from interrupt IN, programs in fixed bulk
// packets each announced by the vendor request.
class PlotPortHalvernUSB : public PlotPortUsb, public PlotPortHalvern
{
public:
    static constexpr int kCommandTries = 21;
    static constexpr int kReplyReads = 20;
    static constexpr int kStatusTimeoutMs = 1000;  // ms
    static constexpr int kWakeReadSize = 512;      // bytes
    static constexpr int kWakeLimitMs = 20000;     // ms
    static constexpr int kPacketSize = 8184;       // bytes on the wire
    static constexpr int kPacketDataSize = 8183;   // program bytes, the check byte follows
    static constexpr int kBulkTimeoutMs = 5000;    // ms
    static constexpr int kCycleSleepMs = 1;        // ms
    static constexpr int kStatusReadsAfterPacket = 8;
    static constexpr int kEarlyStartPauseMs = 500; // ms
    static constexpr int kAwaitWorkPollMs = 200;   // ms
    // Program bytes in the controller before it is told to start work.
    static constexpr qint64 kEarlyStartBytes = 0xF00001;
    // Failed sends of one packet in a row before the task gives up.
    static constexpr int kPacketSendTries = 10;
    // Status reads in a row that may fail before the link counts as lost.
    static constexpr int kMaxFailedStatusReads = 50;
    static constexpr int kWorkStateSilent = 28;

    PlotPortHalvernUSB(const QString& preference, const PlotPortUsbInfo& info, LibUsbAdepter* usb = nullptr);
    ~PlotPortHalvernUSB() override;

    bool beginProgram() override;
    qint64 write(const char* data, qint64 offset, qint64 length) override;
    int calcBlockSize(const char* data, int& offset, int remaining, int maxBlock) override;
    bool finishProgram() override;
    void abortProgram() override;
    void close() override;

    bool init() override;
    quint16 CommandOutTODevice(unsigned char command, unsigned char* data, int length,
                               unsigned char* reply) override;
    bool SetWorkPort(int port, int unused) override;
    quint16 SendPltData(const QByteArray& program) override;
    bool GetSysStatue() override;

protected:
    void setFailureText(const QString& text) override { setLastError(text); }
    void endLinkProgram() override { endProgram(); }
};

} // namespace Plot
} // namespace ZanSystem
