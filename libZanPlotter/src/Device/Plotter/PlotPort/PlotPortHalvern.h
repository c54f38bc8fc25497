#pragma once

#include "Device/Plotter/Generator/Inkjet/CPrintParaZAN.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace ZanSystem {
namespace Plot {

// The controller's status as its last status frame told it.
struct HalvernStatus
{
    bool dataHold = false;
    bool machineBusy = false;
    bool alarmA = false;
    bool workStarted = false;
    bool readyForData = false;
    bool machinePaused = false;
    bool alarmB = false;
    quint8 keptBits1 = 0;
    quint8 keptBits2 = 0;
    quint8 keptBits3 = 0;
    quint8 keptBits10 = 0;
    qint16 passCount = 0;
    quint8 handledCount = 0; // packets the controller dealt with
    quint16 takenCount = 0;  // packets it took
    quint8 value9 = 0;
    quint16 value11 = 0;
    quint16 value13 = 0;
};

// The command set of the Halvern inkjet print-and-cut controller: command
// codes, the 104-byte user parameter block, status frames and the task
// that sends one program. The link (serial line or USB) is the concrete
// port's: it frames commands in CommandOutTODevice and moves the program
// in SendPltData.
//
// The device writes a program block by block; the first write hands the
// whole program to a task on the global thread pool and every write waits
// until the task has passed the block's offset. finishProgram() waits for
// the task and fails with the reason the task ended for.
class PlotPortHalvern
{
    Q_DECLARE_TR_FUNCTIONS(ZanSystem::Plot::PlotPortHalvern)
public:
    static constexpr int kFrameSize = 16;
    static constexpr int kFrameDataSize = 12;
    static constexpr quint8 kFrameHeader = '#';
    static constexpr quint8 kFaceHeader = '&';
    static constexpr quint8 kStatusHeader = 0x40;
    static constexpr quint8 kFirstSequence = 100;
    static constexpr int kUserBlockSize = 104;
    static constexpr int kUserChunkSize = 10;
    static constexpr int kChecksumOffset = 102;
    static constexpr int kCheckedWords = 50;   // words 0-99 are summed
    static constexpr double kCalibrationValue = 1000.0;
    static constexpr int kUsbPacketBufferSize = 8185;
    static constexpr int kSerialPacketBufferSize = 50000;
    static constexpr int kActivateTries = 6;
    static constexpr int kActivateResetPauseMs = 100; // ms
    static constexpr int kUserBlockWritePauseMs = 100; // ms
    static constexpr int kPacingSleepMs = 10;          // ms
    static constexpr int kCloseSettleMs = 1000;        // ms
    static constexpr int kEndCommandTries = 11;
    static constexpr int kEndCommandPauseMs = 100; // ms
    // A controller that keeps answering but never reaches the awaited state
    // must not hold the end of a job for ever.
    static constexpr int kEndStatusReads = 200;
    // Refusals of one packet in a row before a send task gives up.
    static constexpr int kMaxPacketRefusals = 10;

    enum Command : quint8 {
        CmdReset = 14,
        CmdStartWork = 15,
        CmdEndWork = 16,
        CmdGetFace = 23,
        CmdPltFinish = 30,
        CmdWorkReset = 35,
        CmdStartStartPlt = 47,
        CmdGetPltSendState = 48,
        CmdSetSendLength = 49,
        CmdGetFaceData = 50,
        CmdRestoreWork = 53,
        CmdSysPause = 54,
        CmdReadUserChunk = 56,
        CmdWriteUserChunk = 57,
        CmdActivate = 254
    };

    // errorCode() after a job
    static constexpr int kErrorAlarmB = -16;
    static constexpr int kErrorAlarmA = -17;
    static constexpr int kErrorBusy = -18;

    // Why the last send task ended without the program printed.
    enum class Failure { None, Busy, AlarmA, AlarmB, LinkLost, StartRefused, PacketRefused, Stopped, Silent, Unexpected };

    virtual ~PlotPortHalvern();

    virtual bool init() = 0;
    virtual quint16 CommandOutTODevice(unsigned char command, unsigned char* data, int length,
                                       unsigned char* reply) = 0;
    virtual bool SetWorkPort(int port, int unused) = 0;
    virtual quint16 SendPltData(const QByteArray& program) = 0;
    virtual bool GetSysStatue() = 0;

    bool InitSystem(int a, int b);
    bool GetSystemParameter(CPrintParaZAN* record);
    // False, naming the field, for a value its block field cannot hold.
    bool SetPrintParameter(CPrintParaZAN* record);

    void StopPrint() { m_stopRequested = true; }
    void PausePrint() { m_pauseRequested = !m_pauseRequested; }
    bool IsPrintFinish() const { return !m_printing; }
    int GetBusState() const { return m_busState; }
    int GetWorkState() const { return m_workState; }
    int GetErrorCode() const { return m_errorCode; }
    bool SetPrintData(char* data, long length);
    double GetPrintedLength() const;

    quint16 CommandOutTOCom(unsigned char command, unsigned char* data, int length, unsigned char* reply);
    quint16 Reset();
    quint16 StartWork();
    quint16 EndWork();
    bool GetFace(int n);
    quint16 PltFinish();
    quint16 WorkReset();
    bool StartStartPlt();
    bool GetPltSendState(char* buffer);
    bool SetSendLength(long length);
    bool GetFaceData(char* buffer);
    quint16 RestoreWork();
    quint16 SysPause();
    bool SwitchPort(int unused);
    bool ReadUserPara(char* buffer, int length, int unused = 0);
    bool ReadUserWorkData();
    bool WriteUserPara(char* buffer, int length);
    bool WriteUserDataToMachine();
    void HandReceive(const char* frame16);
    void AutoPause();
    void StartPrint(const QByteArray& program);
    void PrintAndCut(const QByteArray& program);
    void WorkWithPlt(const QByteArray& program);

    // The task's cancel source beside StopPrint(): the job's cancel, asked
    // while write() and finishProgram() wait.
    void setCancelCheck(std::function<bool()> stopRequested) { m_stopCheck = std::move(stopRequested); }

    const HalvernStatus& status() const { return m_status; }
    const std::array<quint8, kUserBlockSize>& userBlock() const { return m_userBlock; }
    bool linkReady() const { return m_linkReady; }
    quint8 sequence() const { return m_sequence; }
    const std::array<quint8, 32>& faceBuffer() const { return m_faceBuffer; }

    // Frames and sums, the same on both links.
    static std::array<quint8, kFrameSize> commandFrame(quint8 command, const quint8* data, int length,
                                                        quint8 sequence);
    static quint8 frameSum(const quint8* frame);
    static quint8 nextSequence(quint8 sequence, bool ordinaryReply);
    static quint8 checkByte(const quint8* data, int length);
    static quint16 blockChecksum(const quint8* block);

protected:
    PlotPortHalvern();

    // Resets the controller side for a program, sets the link up and
    // writes the preference's machine parameters; waits for a running task.
    bool beginControllerProgram(int a, int b, const QString& preference);
    qint64 writeProgram(const char* data, qint64 offset, qint64 length);
    // The device passes the whole program's length at offset 0.
    void noteBlock(int offset, int remaining);
    bool finishControllerProgram();
    void abortControllerProgram();
    // Both links finish and abort a program so, ending it on the link after.
    bool finishLinkProgram();
    void abortLinkProgram();
    // The link's own end of a program.
    virtual void endLinkProgram() {}
    // Clears the pause requests and asks the controller to take a program:
    // the packet buffer, grown to size, or null when the controller refused.
    quint8* startProgramSend(std::vector<quint8>& buffer, int size);
    // Reads the user block and marks the link up.
    bool completeLinkSetup();
    // Keeps the controller's face frame when it answers.
    void readFace();
    void closeController();

    // The reply of an ordinary command: checksum, header, code, sequence.
    bool acceptOrdinaryReply(const quint8* frame, quint8 command) const;
    // Both links end a job so.
    quint16 endSequence();
    // Where the link's text of the last failure goes.
    virtual void setFailureText(const QString& text) = 0;
    // Hands the link to the send task's thread and back (a QSerialPort is
    // used only on the thread it lives in).
    virtual void releaseLink() {}
    virtual void adoptLink() {}

    // True while a program is being set up and its job was cancelled: each
    // command asks before every try, so a silent controller does not hold
    // the cancel for all its tries. The stop commands of a running program
    // are sent whatever the job says.
    bool setupCancelled() const { return m_inSetup && m_stopCheck && m_stopCheck(); }

    void fail(Failure failure) { m_failure = int(failure); }
    bool stopRequested() const { return m_stopRequested; }
    void waitMs(int msecs) const;
    // False when the controller answered nothing for too many exchanges in a row.
    bool noteExchange(bool answered);

    int m_busState = 10;
    int m_workState = 21;
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_resumeRequested{false};
    std::atomic<bool> m_printing{false};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_pauseRequested{false};
    std::vector<quint8> m_usbPacketBuffer;    // empty until InitSystem
    std::vector<quint8> m_serialPacketBuffer; // empty until InitSystem
    quint8 m_sequence = kFirstSequence;
    std::array<quint8, kUserBlockSize> m_userBlock{};
    std::atomic<int> m_errorCode{0};
    bool m_portOpen = false;
    std::atomic<int> m_acceptedPackets{0};
    std::atomic<qint64> m_bytesSent{0};
    std::unique_ptr<QFutureWatcher<void>> m_sendWatcher;
    std::atomic<bool> m_lineOk{true};
    std::atomic<bool> m_linkReady{false};
    HalvernStatus m_status;
    std::array<quint8, 32> m_faceBuffer{};

private:
    void resetMembers();
    void waitForTask();
    QString failureText() const;

    std::atomic<int> m_failure{int(Failure::None)};
    int m_silentExchanges = 0;
    qint64 m_programLength = -1;
    bool m_taskStarted = false;
    bool m_settleOnClose = false;
    bool m_inSetup = false;
    std::function<bool()> m_stopCheck;
};

} // namespace Plot
} // namespace ZanSystem
