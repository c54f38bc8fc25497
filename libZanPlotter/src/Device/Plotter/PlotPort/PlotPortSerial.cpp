/*
 * Opens a serial line with the configured speed and framing, sends bytes and waits until they have
 * left. open() has to succeed first; without it reads and writes only leave an error text.
 * write(), finishProgram() and close() all wait in drain(), which gives up on a stop request, a
 * port error or too long without progress. Giving up sets m_stalled, after which write() refuses,
 * finishProgram() reports failure and close() discards the remaining output, until a new open()
 * clears the flag.
 */
#include "PlotPortSerial.h"

#include "Device/Plotter/ManualFeedSheetNotifier.h"
#include "PlotLogger.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QThread>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace ZanSystem {
namespace Plot {

namespace {

constexpr int kFallbackBaudRate = 9600; // bits per second, for a nonsensical setting
// Waiting in slices lets drain() ask about a stop request roughly ten times a second, even when
// the time allowed is much longer.
constexpr int kWriteWaitSliceMs = 100;  // ms per wait for the serial port to take bytes
constexpr int kLineIdlePollMs = 5;      // ms between looks at the driver's queue
// A stalled line is judged by the time this much of the pending data
// needs, not all of it: a long program must not hide a dead line.
constexpr qint64 kProgressChunkBytes = 4096; // bytes

// Counts the start bit too: 8 data bits, no parity and one stop bit give 1 + 8 + 0 + 1 = 10. A
// data size outside 5 to 8 counts as 8.
int bitsPerCharacter(const PlotPortSerialInfo& info)
{
    const int dataBits = (info.dataBit >= 5 && info.dataBit <= 8) ? info.dataBit : 8;
    const int parityBits = info.parity == QSerialPort::NoParity ? 0 : 1;
    const int stopBits = info.stopBit == QSerialPort::OneStop ? 1 : 2; // 1.5 rounded up
    return 1 + dataBits + parityBits + stopBits;
}

} // namespace

PlotPortSerial::PlotPortSerial(const PlotPortSerialInfo& info, bool manualFeedSheet, const QString& plotterName)
    : m_serialInfo(info), m_manualFeedSheet(manualFeedSheet), m_plotterName(plotterName)
{
}

PlotPortSerial::~PlotPortSerial()
{
    close();
}

bool PlotPortSerial::open()
{
    // An open line is kept as it is, with its program count and any stall; only close() followed
    // by open() resets them.
    if (m_serialPort)
        return true;
    m_programCount = 0;
    m_stalled = false;

    // Held in a local until fully configured, so that a non-null m_serialPort means a line that is
    // open and set up.
    auto* port = new QSerialPort;
    port->setPortName(m_serialInfo.name);
    bool opened = false;
    for (int attempt = 1; attempt <= kOpenTries; ++attempt) {
        if (port->open(QIODevice::ReadWrite)) {
            opened = true;
            break;
        }
        // No pause follows the last try, so six failures cost five pauses, about half a second.
        if (attempt < kOpenTries)
            QThread::msleep(kOpenRetryPauseMs);
    }
    if (!opened) {
        m_lastErrorText = tr("Serial port %1 does not exists or occupied by another application.").arg(m_serialInfo.name);
        delete port;
        return false;
    }

    // The check after the settings below must see only their errors, not one left by a failed try
    // to open.
    port->clearError();
    // Restoring the old line settings on close would change the speed
    // under bytes the driver may still be sending.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    port->setSettingsRestoredOnClose(false);
    QT_WARNING_POP
    port->setBaudRate(m_serialInfo.baudRate, QSerialPort::AllDirections);
    port->setDataBits(static_cast<QSerialPort::DataBits>(m_serialInfo.dataBit));
    port->setParity(static_cast<QSerialPort::Parity>(m_serialInfo.parity));
    port->setStopBits(static_cast<QSerialPort::StopBits>(m_serialInfo.stopBit));
    port->setFlowControl(static_cast<QSerialPort::FlowControl>(m_serialInfo.flowCtrl));
    if (port->error() != QSerialPort::NoError) {
        m_lastErrorText = port->errorString();
        delete port;
        return false;
    }
    // Input that arrived before the line was set up is dropped, so it cannot pass for an answer.
    port->readAll();
    m_serialPort = port;
    return true;
}

bool PlotPortSerial::beginProgram()
{
    // The first program uses the sheet already in place. endProgram() advances the count, so the
    // wait begins with the second program.
    if (m_manualFeedSheet && m_programCount >= 1)
        ManualFeedSheetNotifier::instance()->notifyAndWait(m_plotterName);
    return true;
}

void PlotPortSerial::endProgram()
{
    ++m_programCount;
}

// Returns 0 when the port is closed and -1 after a stall or an error, otherwise the number of
// bytes taken. With -1 part of the data may already have gone out.
qint64 PlotPortSerial::write(const char* data, qint64 offset, qint64 length)
{
    if (!m_serialPort) {
        m_lastErrorText = QStringLiteral("Serial port not opened");
        return 0;
    }
    if (m_stalled)
        return -1; // the line stopped taking bytes; the text says so already
    const qint64 taken = m_serialPort->write(data + offset, length);
    if (taken < 0) {
        m_lastErrorText = m_serialPort->errorString();
        return -1;
    }
    // The queue thread runs no event loop, so the bytes would otherwise
    // stay in the serial port's buffer.
    if (!drain(false))
        return -1;
    return taken;
}

QByteArray PlotPortSerial::read(qint64 maxSize)
{
    if (!m_serialPort) {
        m_lastErrorText = QStringLiteral("Serial port not opened");
        return QByteArray();
    }
    return m_serialPort->read(maxSize);
}

QByteArray PlotPortSerial::readAll()
{
    if (!m_serialPort) {
        m_lastErrorText = QStringLiteral("Serial port not opened");
        return QByteArray();
    }
    return m_serialPort->readAll();
}

qint64 PlotPortSerial::bytesAvailable()
{
    if (!m_serialPort) {
        m_lastErrorText = QStringLiteral("Serial port not opened");
        return 0;
    }
    return m_serialPort->bytesAvailable();
}

bool PlotPortSerial::finishProgram()
{
    // The program is counted as ended even when sending failed.
    const bool sent = m_stalled ? false : drain(true);
    endProgram();
    return sent;
}

void PlotPortSerial::close()
{
    if (!m_serialPort)
        return;
    // A drain that ended because of a stop request is not logged as an error.
    if (!m_stalled && !drain(true) && !stopRequested())
        PlotLogger::logErr(m_lastErrorText);
    // Tested again because the drain just above may have set the flag.
    if (m_stalled)
        m_serialPort->clear(QSerialPort::Output); // nothing left to wait for on close
    endProgram();
    m_programCount = 0;
    m_serialPort->close();
    delete m_serialPort;
    m_serialPort = nullptr;
}

QString PlotPortSerial::lastError()
{
    return m_lastErrorText;
}

void PlotPortSerial::setTimeout(long msecs)
{
    Q_UNUSED(msecs);
    if (!m_serialPort)
        m_lastErrorText = QStringLiteral("Serial port not opened");
}

QStringList PlotPortSerial::portNames()
{
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports)
        names << info.portName();
    return names;
}

void PlotPortSerial::setStallAllowance(int msecs)
{
    // A negative value becomes 0, which leaves twice the transmit time as the only limit.
    m_stallAllowanceMs = std::max(0, msecs);
}

qint64 PlotPortSerial::transmitTimeMs(qint64 bytes) const
{
    const qint64 baud = m_serialInfo.baudRate > 0 ? m_serialInfo.baudRate : kFallbackBaudRate;
    const qint64 bits = bytes * bitsPerCharacter(m_serialInfo);
    // Rounds up: 4096 bytes of 10 bits at 9600 baud need 4266.7 ms, which becomes 4267.
    return (bits * 1000 + baud - 1) / baud;
}

void PlotPortSerial::pollInput(int msecs)
{
    // Pending events are handled first, so bytes they bring in make the blocking wait unnecessary.
    QCoreApplication::processEvents(QEventLoop::AllEvents, msecs);
    if (m_serialPort && m_serialPort->bytesAvailable() == 0 && !m_serialPort->waitForReadyRead(msecs))
        m_serialPort->clearError(); // a wait that saw nothing is no fault of the line
}

void PlotPortSerial::moveLineToThread(QThread* thread)
{
    if (m_serialPort)
        m_serialPort->moveToThread(thread);
}

bool PlotPortSerial::lineIsLoose() const
{
    return m_serialPort && !m_serialPort->thread();
}

// Needs an open port. bytesToWrite() covers only Qt's own buffer; on Unix the driver's queue is
// added when the caller wants the line idle.
qint64 PlotPortSerial::pendingBytes(bool untilLineIdle) const
{
    qint64 pending = m_serialPort->bytesToWrite();
#ifdef Q_OS_UNIX
    if (untilLineIdle) {
        int queued = 0;
        if (::ioctl(static_cast<int>(m_serialPort->handle()), TIOCOUTQ, &queued) == 0 && queued > 0)
            pending += queued;
    }
#endif
    return pending;
}

bool PlotPortSerial::drain(bool untilLineIdle)
{
    if (!m_serialPort)
        return true;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    qint64 pending = pendingBytes(untilLineIdle);
    while (pending > 0) {
        // With 4096 bytes or more pending at 9600 baud, 10 bits each and the default allowance,
        // this is 2 * 4267 + 60000 = 68534 ms.
        const qint64 allowed = 2 * transmitTimeMs(std::min(pending, kProgressChunkBytes)) + m_stallAllowanceMs;
        const qint64 left = allowed - sinceProgress.elapsed();
        if (stopRequested()) {
            m_stalled = true; // what is left of a cancelled job is dropped
            m_lastErrorText = tr("Sending to the plotter on serial port %1 was stopped.").arg(m_serialInfo.name);
            return false;
        }
        if (left <= 0) {
            m_stalled = true;
            m_lastErrorText = tr("Serial port %1 timed out while sending to the plotter.").arg(m_serialInfo.name);
            return false;
        }
        if (m_serialPort->bytesToWrite() > 0) {
            if (!m_serialPort->waitForBytesWritten(static_cast<int>(std::min<qint64>(left, kWriteWaitSliceMs)))) {
                const QSerialPort::SerialPortError error = m_serialPort->error();
                // A time-out here only means that one slice has passed, so the loop goes on; any
                // other error ends the sending.
                if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) {
                    m_stalled = true;
                    m_lastErrorText = m_serialPort->errorString();
                    return false;
                }
                m_serialPort->clearError();
            }
        } else {
            // Qt's buffer is empty and only the driver still holds bytes. Qt has nothing to wait
            // for then, so the queue is looked at again after a short sleep.
            QThread::msleep(kLineIdlePollMs);
        }
        const qint64 now = pendingBytes(untilLineIdle);
        // Each drop in the pending count restarts the clock, so a long program on a slow line does
        // not time out while bytes keep leaving.
        if (now < pending)
            sinceProgress.restart();
        pending = now;
    }
    return true;
}

} // namespace Plot
} // namespace ZanSystem
