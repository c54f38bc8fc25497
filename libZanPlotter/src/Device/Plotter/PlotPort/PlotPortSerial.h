#pragma once

#include "PlotPort.h"
#include "Device/PlotPortSerialInfo.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>

class QSerialPort;
class QThread;

namespace ZanSystem {
namespace Plot {

// Sends a job's programs unchanged over a serial line. For models fed by
// hand it holds the job before every program after the first until the
// user has fed a new sheet.
//
// Bytes handed to write() are pushed to the system before it returns, and
// finishProgram() and close() wait until the line has sent them; both
// waits give up when the line makes no progress for twice the time a few
// KB need at the configured speed plus an allowance for a plotter that
// holds the line (XOFF, handshake lines).
class PlotPortSerial : public PlotPort
{
    Q_DECLARE_TR_FUNCTIONS(PlotPortSerial)
public:
    static constexpr int kOpenTries = 6;                // tries before giving up
    static constexpr int kOpenRetryPauseMs = 100;       // ms between tries
    static constexpr int kDefaultStallAllowanceMs = 60000; // ms without progress

    PlotPortSerial(const PlotPortSerialInfo& info, bool manualFeedSheet, const QString& plotterName);
    ~PlotPortSerial() override;

    bool open() override;
    bool beginProgram() override;
    void endProgram() override;
    qint64 write(const char* data, qint64 offset, qint64 length) override;
    using PlotPort::read;
    QByteArray read(qint64 maxSize);
    virtual QByteArray readAll();
    qint64 bytesAvailable() override;
    bool finishProgram() override;
    void close() override;
    QString lastError() override;
    void setTimeout(long msecs);

    static QStringList portNames();

    // How long the line may make no progress before a send gives up.
    void setStallAllowance(int msecs);
    // Time the line needs for `bytes` at the configured speed and framing.
    qint64 transmitTimeMs(qint64 bytes) const;
    // Asked while the port waits for the line or the plotter; true ends the
    // wait as failed, so a cancelled job does not sit out a long time-out.
    void setStopCheck(std::function<bool()> stopRequested) { m_stopRequested = std::move(stopRequested); }

protected:
    bool isOpen() const { return m_serialPort != nullptr; }
    void setLastError(const QString& text) { m_lastErrorText = text; }
    const QString& plotterName() const { return m_plotterName; }
    bool stopRequested() const { return m_stopRequested && m_stopRequested(); }
    // Lets the calling thread take in what the line received, for at most
    // about `msecs`.
    void pollInput(int msecs);
    // Hands the open line to another thread: `thread` null lets go of it
    // on its own thread, after which a thread can take it with its own.
    void moveLineToThread(QThread* thread);
    // The open line lives on no thread (it was let go of).
    bool lineIsLoose() const;

private:
    // Waits until the serial port (and, where the system tells, the
    // driver) has sent everything; false with lastError() set otherwise.
    bool drain(bool untilLineIdle);
    qint64 pendingBytes(bool untilLineIdle) const;

    QString m_lastErrorText;
    QSerialPort* m_serialPort = nullptr;
    PlotPortSerialInfo m_serialInfo;
    bool m_manualFeedSheet;
    int m_programCount = 0;
    QString m_plotterName;
    int m_stallAllowanceMs = kDefaultStallAllowanceMs;
    bool m_stalled = false; // a send gave up; close() then waits no more
    std::function<bool()> m_stopRequested;
};

} // namespace Plot
} // namespace ZanSystem
