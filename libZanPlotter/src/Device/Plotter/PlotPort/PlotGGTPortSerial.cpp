/*
 * Sends program blocks over a serial line, one enquiry per block: write() asks the plotter, lets
 * PlotGGTProtocol::decide() judge the answer, then sends the new frame, repeats the last one,
 * waits for FS or gives up. The last acknowledgement, a pending FS wait and the last frame carry
 * over from block to block and from program to program, since beginProgram() does not reset them.
 * Waits end early when the port closes or a stop is requested.
 */
#include "PlotGGTPortSerial.h"

#include "PlotGGTProtocol.h"
#include "PlotLogger.h"

#include <QElapsedTimer>

namespace ZanSystem {
namespace Plot {

namespace {
constexpr int kPollMs = 2; // ms per look at the line while waiting for the plotter
}

PlotGGTPortSerial::PlotGGTPortSerial(const PlotPortSerialInfo& info, bool manualFeedSheet, const QString& plotterName)
    : PlotPortSerial(info, manualFeedSheet, plotterName)
{
}

// Drains everything that has arrived but reports only the first byte, so bytes behind it are lost.
// Data present when the time runs out still counts.
bool PlotGGTPortSerial::waitResponse(char& reply, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (isOpen() && bytesAvailable() < 1 && timer.elapsed() < timeoutMs && !stopRequested())
        pollInput(kPollMs);
    const QByteArray received = readAll();
    if (received.isEmpty())
        return false;
    reply = received.at(0);
    return true;
}

// The clock restarts whenever the number of waiting bytes changes, so `timeoutMs` limits the
// silence between bytes and not the whole wait.
bool PlotGGTPortSerial::waitEQ(char& first, int timeoutMs, int count, bool allowMore)
{
    QElapsedTimer timer;
    timer.start();
    qint64 seen = -1;
    for (;;) {
        const qint64 available = bytesAvailable();
        if (available != seen) {
            seen = available;
            timer.restart();
        }
        if (available >= count) {
            if (available > count && !allowMore)
                return false;
            const QByteArray received = read(count);
            first = received.isEmpty() ? 0 : received.at(0);
            return true;
        }
        if (!isOpen() || timer.elapsed() >= timeoutMs || stopRequested())
            return false;
        pollInput(kPollMs);
    }
}

bool PlotGGTPortSerial::beginProgram()
{
    PlotPortSerial::beginProgram();
    readAll();
    char reply = 0;
    // A plotter that stays silent or sends another byte is no error: the program starts without
    // the opening exchange.
    if (!waitResponse(reply, m_timeouts.answerMs) || reply != k_GGT_EQ)
        return true;
    if (PlotPortSerial::write(&k_GGT_ACK0_Even, 0, 1) != 1)
        return false;
    char lengthChar = 0;
    if (!waitEQ(lengthChar, m_timeouts.headerMs, 2, true))
        return false;
    // The length character is biased by 32: '%' (37) announces 5 more bytes. One below 32 gives a
    // negative count, which fails at once.
    char ignored = 0;
    return waitEQ(ignored, m_timeouts.headerMs, static_cast<unsigned char>(lengthChar) - 32, false);
}

qint64 PlotGGTPortSerial::writeData(const char* data, qint64 offset, qint64 length)
{
    const QByteArray frame = PlotGGTProtocol::frame(data, offset, length);
    if (frame.isEmpty())
        return -1;
    m_lastFrame = frame;
    if (PlotPortSerial::write(frame.constData(), 0, frame.size()) != frame.size())
        return -1;
    return length;
}

bool PlotGGTPortSerial::waitForReady()
{
    char reply = 0;
    return waitResponse(reply, m_timeouts.readyMs) && reply == PlotGGTProtocol::kFs;
}

qint64 PlotGGTPortSerial::write(const char* data, qint64 offset, qint64 length)
{
    using Action = PlotGGTProtocol::Action;
    int resends = 0;
    for (;;) {
        // The FS wait that came with an earlier acknowledgement is made up here, before the next
        // enquiry.
        if (m_waitForFS) {
            if (!waitForReady())
                return -1;
            m_waitForFS = false;
        }
        if (PlotPortSerial::write(&k_GGT_EQ, 0, 1) != 1)
            return -1;
        char answer = 0;
        if (!waitResponse(answer, m_timeouts.answerMs))
            return -1;

        // With m_lastAck at 0x06, the answer 0x17 sends this block, while a second 0x06 repeats
        // the last frame and asks again.
        const PlotGGTProtocol::Decision decision = PlotGGTProtocol::decide(answer, m_lastAck);
        const auto apply = [this, &decision] {
            if (decision.lastAck)
                m_lastAck = *decision.lastAck;
            if (decision.waitForFS)
                m_waitForFS = *decision.waitForFS;
        };
        switch (decision.action) {
        case Action::Send: {
            const qint64 result = writeData(data, offset, length);
            m_lastOffset = static_cast<int>(offset);
            apply();
            return result;
        }
        case Action::Resend:
            // Counted per call: ten requests are served, the eleventh fails the block.
            if (++resends > kMaxResends) {
                setLastError(tr("Plotter %1 keeps asking for the same block again.").arg(plotterName()));
                PlotLogger::logErr(QStringLiteral("serial handshake: too many resends for plotter ") + plotterName());
                return -1;
            }
            // Nothing was sent yet that could be repeated: just ask again.
            if (!m_lastFrame.isEmpty()
                && PlotPortSerial::write(m_lastFrame.constData(), 0, m_lastFrame.size()) != m_lastFrame.size())
                return -1;
            apply();
            break;
        case Action::AwaitFs:
            if (!waitForReady())
                return -1;
            apply();
            break;
        case Action::Fail:
            return -1;
        }
    }
}

// The program text sets the length, whatever `maxBlock` says. m_firstBlock stays cleared for the
// port's later programs.
int PlotGGTPortSerial::calcBlockSize(const char* data, int& offset, int remaining, int maxBlock)
{
    Q_UNUSED(remaining);
    Q_UNUSED(maxBlock);
    return PlotGGTProtocol::blockLength(data, offset, m_firstBlock);
}

} // namespace Plot
} // namespace ZanSystem
