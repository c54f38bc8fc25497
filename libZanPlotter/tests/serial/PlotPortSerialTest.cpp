/*
 * Drives the serial port class over a pseudo-terminal, with the test holding the other end in the
 * plotter's place. A program passes through beginProgram, a calcBlockSize and write for each
 * block, and finishProgram. LineReader drains the line on its own thread where data must arrive;
 * tests of time-outs and cancelling leave the line unread so that it fills up. The manual feed
 * test sends from a worker thread while the test's own thread answers the message boxes.
 */
#include "Device/Plotter/ManualFeedSheetNotifier.h"
#include "Device/Plotter/PlotPort/PlotPortSerial.h"
#include "PtyLine.h"
#include "SheetMessages.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

using ZanSystem::Plot::ManualFeedSheetNotifier;
using ZanSystem::Plot::PlotPortSerial;
using ZanSystem::Plot::PlotPortSerialInfo;
using ZanTest::PlotterThread;
using ZanTest::PtyLine;
using ZanTest::SheetMessages;

namespace {

constexpr int kDeviceBlock = 1024; // bytes the plotter device writes at a time

PlotPortSerialInfo infoFor(const PtyLine& line)
{
    PlotPortSerialInfo info;
    info.name = line.slavePath();
    return info;
}

QByteArray randomBytes(int size)
{
    // The values run from 0 to 255, so a line that translated line ends or dropped zero bytes
    // would fail the later comparison.
    QByteArray bytes(size, 0);
    for (char& c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Sends one program the way the plotter device does.
bool sendProgram(PlotPortSerial& port, const QByteArray& program)
{
    // When this refuses, nothing is written and finishProgram is not called.
    if (!port.beginProgram())
        return false;
    bool whole = true;
    int offset = 0;
    while (offset < program.size()) {
        const int start = offset;
        const int n = port.calcBlockSize(program.constData(), offset, program.size() - offset, kDeviceBlock);
        // The write stands before whole in the condition, so later blocks are still attempted
        // after a failure, and the offset moves by the planned length even when write returned -1.
        whole = port.write(program.constData(), start, n) == n && whole;
        offset += n;
    }
    // finishProgram comes first so that it runs even when a block has failed.
    return port.finishProgram() && whole;
}

// The master side read continuously on a thread of its own.
class LineReader
{
public:
    explicit LineReader(PtyLine& line)
        : m_thread([this, &line] {
              while (!m_stop) {
                  // Reading happens before the lock is taken, so received() is not held up while
                  // the line is silent.
                  const QByteArray part = line.read(64 * 1024, 20);
                  std::lock_guard<std::mutex> lock(m_mutex);
                  m_received += part;
              }
          })
    {
    }
    ~LineReader() { stop(); }
    // A test may call this itself to freeze the data, and the destructor then calls it again, so
    // join has to accept a thread that has already ended.
    void stop()
    {
        m_stop = true;
        m_thread.join();
    }
    QByteArray received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

private:
    std::atomic<bool> m_stop {false};
    // A standard mutex: ThreadSanitizer cannot see Qt's, built without it.
    mutable std::mutex m_mutex;
    QByteArray m_received;
    // Declared last: members are built in order, and the thread uses the flag, the mutex and the
    // buffer as soon as it starts.
    PlotterThread m_thread;
};

} // namespace

// A pseudo-terminal keeps eight data bits and drops the parity-enable
// bit, so those two are seen only through odd parity's own flag.
TEST(PlotPortSerial, LineTakesTheConfiguredSettings)
{
    struct Case
    {
        const char* name;
        int baud, dataBits, parity, stopBits, flow;
        speed_t speed;
        bool parityOdd, twoStops, hardwareFlow, softwareFlow;
    };
    const PlotPortSerialInfo defaults;
    // The first row takes its settings from a default-constructed info, so a changed default shows
    // up here. The second shows that parity 3 means odd and flow 1 means hardware flow control.
    const QList<Case> cases {
        {"defaults", defaults.baudRate, defaults.dataBit, defaults.parity, defaults.stopBit, defaults.flowCtrl,
         B9600, false, false, false, true},
        {"odd parity, two stops, hardware flow", 19200, 8, 3, 2, 1, B19200, true, true, true, false},
        {"no flow control", 4800, 8, 0, 1, 0, B4800, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyLine line;
        ASSERT_TRUE(line.ready());
        PlotPortSerialInfo info = infoFor(line);
        info.baudRate = c.baud;
        info.dataBit = c.dataBits;
        info.parity = c.parity;
        info.stopBit = c.stopBits;
        info.flowCtrl = c.flow;
        PlotPortSerial port(info, false, QStringLiteral("P"));
        ASSERT_TRUE(port.open()) << port.lastError().toStdString();

        // Read from the terminal while the port is still open, so the check sees what the system
        // accepted and not what the port was told.
        const termios tio = line.slaveSettings();
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
        EXPECT_EQ(cfgetispeed(&tio), c.speed);
        EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_EQ(bool(tio.c_cflag & PARODD), c.parityOdd);
        EXPECT_EQ(bool(tio.c_cflag & CSTOPB), c.twoStops);
        EXPECT_EQ(bool(tio.c_cflag & CRTSCTS), c.hardwareFlow);
        EXPECT_EQ(bool(tio.c_iflag & IXON) && bool(tio.c_iflag & IXOFF), c.softwareFlow);
        port.close();
    }
}

TEST(PlotPortSerial, SettingsTheLineRefusesFailOpenAndFreeTheLine)
{
    PtyLine line;
    ASSERT_TRUE(line.ready());
    PlotPortSerialInfo info = infoFor(line);
    info.baudRate = -5;
    PlotPortSerial refused(info, false, QStringLiteral("P"));
    EXPECT_FALSE(refused.open());
    EXPECT_EQ(refused.lastError(), QStringLiteral("Invalid baud rate value"));
    refused.close();

    // The refused port still exists here, so the line must have been freed by its failed open or
    // by close, not by its destructor.
    PlotPortSerial fine(infoFor(line), false, QStringLiteral("P"));
    EXPECT_TRUE(fine.open()) << fine.lastError().toStdString();
}

TEST(PlotPortSerial, EveryByteOfEveryProgramReachesTheLine)
{
    PtyLine line;
    ASSERT_TRUE(line.ready());
    // All three go through one open port. The first is larger than the 65536 bytes LineReader asks
    // for at a time.
    const QList<QByteArray> programs {randomBytes(70000), QByteArray("IN;PU0,0;PD100,0;"), randomBytes(3000)};
    QByteArray expected;
    {
        LineReader reader(line);
        PlotPortSerial port(infoFor(line), false, QStringLiteral("P"));
        ASSERT_TRUE(port.open());
        for (const QByteArray& program : programs) {
            EXPECT_TRUE(sendProgram(port, program)) << port.lastError().toStdString();
            expected += program;
        }
        port.close();
        // Bytes can still be on their way after close. Waiting for at least the expected 73017
        // lets any surplus reach the exact size check below.
        ASSERT_TRUE(ZanTest::waitFor([&] { return reader.received().size() >= expected.size(); }));
        reader.stop();
        EXPECT_EQ(reader.received().size(), expected.size());
        EXPECT_TRUE(reader.received() == expected);
    }
}

TEST(PlotPortSerial, LineThatTakesNothingTimesOutWithTheReason)
{
    PtyLine line; // nobody reads the master side
    ASSERT_TRUE(line.ready());
    PlotPortSerialInfo info = infoFor(line);
    // At 10 bits a character 1024 bytes take about 22 ms at this speed, against 1067 ms at 9600,
    // which keeps waits based on transmit time short.
    info.baudRate = 460800;
    PlotPortSerial port(info, false, QStringLiteral("P"));
    port.setStallAllowance(100);
    ASSERT_TRUE(port.open());

    // One MiB is far more than a pseudo-terminal buffers, so the write must get stuck.
    const QByteArray program = randomBytes(1 << 20);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(port.write(program.constData(), 0, program.size()), -1);
    const QString reason = QStringLiteral("Serial port %1 timed out while sending to the plotter.").arg(line.slavePath());
    EXPECT_EQ(port.lastError(), reason);
    // A dead line is not waited for again, neither by the next block nor by close.
    EXPECT_EQ(port.write(program.constData(), 0, kDeviceBlock), -1);
    EXPECT_FALSE(port.finishProgram());
    port.close();
    EXPECT_LT(timer.elapsed(), 5000);
    // Neither the refused second write nor close may replace the first reason, since that is what
    // the user is told.
    EXPECT_EQ(port.lastError(), reason);
}

TEST(PlotPortSerial, CancelledJobDoesNotWaitForAStuckLine)
{
    PtyLine line; // nobody reads the master side
    ASSERT_TRUE(line.ready());
    PlotPortSerial port(infoFor(line), false, QStringLiteral("P")); // the full allowance
    std::atomic<bool> cancelled {false};
    // The check refers to the flag itself, so the flag must stay alive for as long as the port may
    // call it.
    port.setStopCheck([&] { return cancelled.load(); });
    ASSERT_TRUE(port.open());

    const QByteArray program = randomBytes(1 << 20);
    QElapsedTimer timer;
    timer.start();
    // The flag is set without delay, so the stop may come before the write starts or while it
    // waits; both must end in -1.
    PlotterThread canceller([&] { cancelled = true; });
    EXPECT_EQ(port.write(program.constData(), 0, program.size()), -1);
    port.close();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(port.lastError(),
              QStringLiteral("Sending to the plotter on serial port %1 was stopped.").arg(line.slavePath()));
}

TEST(PlotPortSerial, TimeOutScalesWithSpeedAndFraming)
{
    struct Case
    {
        int baud, dataBits, parity, stopBits;
        qint64 bytes, ms;
    };
    // A character has one start bit, the data bits, a parity bit if parity is on, and the stop
    // bits. The second row has 1 + 7 + 1 + 2 = 11, so 960 * 11 / 9600 s = 1100 ms. The last would
    // be 0.52 ms and has to give 1.
    const QList<Case> cases {
        {9600, 8, 0, 1, 960, 1000},    // 10 bits a character
        {9600, 7, 2, 2, 960, 1100},    // start, 7 data, parity, 2 stops
        {115200, 8, 0, 1, 1152, 100},
        {19200, 8, 0, 1, 1, 1},        // never rounded down to nothing
    };
    for (const Case& c : cases) {
        PlotPortSerialInfo info;
        info.baudRate = c.baud;
        info.dataBit = c.dataBits;
        info.parity = c.parity;
        info.stopBit = c.stopBits;
        EXPECT_EQ(PlotPortSerial(info, false, QString()).transmitTimeMs(c.bytes), c.ms) << c.baud;
    }
}

TEST(PlotPortSerial, MissingPortIsReportedAfterSixTries)
{
    PlotPortSerialInfo info;
    info.name = QStringLiteral("/dev/zan-no-such-serial-line");
    PlotPortSerial port(info, false, QStringLiteral("P"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(port.open());
    // Six tries have five pauses between them; the 20 ms allow for timer inaccuracy.
    EXPECT_GE(timer.elapsed(), 5 * PlotPortSerial::kOpenRetryPauseMs - 20);
    EXPECT_EQ(port.lastError(),
              QStringLiteral("Serial port /dev/zan-no-such-serial-line does not exists or occupied by another application."));
    // Closed, the port refuses everything and close stays harmless.
    port.close();
    port.close();
    // A closed port answers 0, unlike the -1 of a failed transfer, and this call replaces the
    // reason left by the failed open.
    EXPECT_EQ(port.write("x", 0, 1), 0);
    EXPECT_EQ(port.lastError(), QStringLiteral("Serial port not opened"));
    EXPECT_TRUE(port.readAll().isEmpty());
    EXPECT_EQ(port.bytesAvailable(), 0);
}

TEST(PlotPortSerial, PortInUseIsNotOpenedTwice)
{
    PtyLine line;
    ASSERT_TRUE(line.ready());
    PlotPortSerial first(infoFor(line), false, QStringLiteral("P"));
    ASSERT_TRUE(first.open());
    EXPECT_TRUE(first.open()); // open again changes nothing
    PlotPortSerial second(infoFor(line), false, QStringLiteral("P"));
    EXPECT_FALSE(second.open());
    EXPECT_TRUE(second.lastError().contains(QStringLiteral("does not exists or occupied")));

    // Closing releases the line at once, for the same port and for others.
    first.close();
    first.close();
    EXPECT_TRUE(second.open());
    second.close();
    EXPECT_TRUE(first.open());
    EXPECT_EQ(first.write("IN;", 0, 3), 3);
    first.close();
    // The three bytes are read after the close, which shows that closing did not discard data
    // already written.
    EXPECT_EQ(line.read(3), QByteArray("IN;"));
}

TEST(PlotPortSerial, ReceivedBytesAreReadBack)
{
    PtyLine line;
    ASSERT_TRUE(line.ready());
    PlotPortSerial port(infoFor(line), false, QStringLiteral("P"));
    ASSERT_TRUE(port.open());
    line.write(QByteArray("OK\r"));
    // Waiting for all three bytes first keeps the two reads below from depending on arrival time.
    ASSERT_TRUE(ZanTest::waitFor([&] { return port.bytesAvailable() == 3; }));
    EXPECT_EQ(port.read(2), QByteArray("OK"));
    EXPECT_EQ(port.readAll(), QByteArray("\r"));
    port.close();
}

TEST(PlotPortSerial, ManualFeedAsksBeforeEveryProgramButTheFirst)
{
    ManualFeedSheetNotifier::init();
    PtyLine line;
    ASSERT_TRUE(line.ready());
    LineReader reader(line);
    const QList<QByteArray> programs {randomBytes(5000), randomBytes(100), randomBytes(2000)};

    // Each message is answered once the line has carried everything before
    // it (or after 3 s), and what had arrived by then is noted.
    QList<int> receivedAtMessage;
    // Counted on the thread that handles the boxes and read on the worker thread, hence atomic.
    std::atomic<int> messageCount {0};
    int ticks = 0;
    SheetMessages messages([&](QMessageBox* box) {
        int expected = 0;
        for (int i = 0; i <= receivedAtMessage.size() && i < programs.size(); ++i)
            expected += programs.at(i).size();
        // With no message noted yet 5000 bytes are expected, with one noted 5100. Returning false
        // brings the same box back on the next tick, and 600 ticks of 5 ms make the 3 s limit.
        if (reader.received().size() < expected && ++ticks < 600)
            return false;
        ticks = 0;
        // Noted before the click, because the click lets the worker go on and send the next
        // program.
        receivedAtMessage << reader.received().size();
        ++messageCount;
        return SheetMessages::clickOk(box);
    });

    std::atomic<bool> done {false};
    std::atomic<int> messagesAfterReopen {-1};
    // The job needs its own thread: it waits in beginProgram for an answer that this thread must
    // give.
    std::unique_ptr<QThread> queue(QThread::create([&] {
        PlotPortSerial port(infoFor(line), true, QStringLiteral("Sheet cutter"));
        if (port.open()) {
            for (const QByteArray& program : programs)
                sendProgram(port, program);
            port.close();
            // A new job on the same port starts without a message.
            port.open();
            const int before = messageCount;
            port.beginProgram();
            messagesAfterReopen = messageCount - before;
            port.close();
        }
        done = true;
    }));
    queue->start();
    ASSERT_TRUE(ZanTest::waitFor([&] { return done.load(); }, 15000));
    // done is set just before the worker function returns, and a QThread must not be destroyed
    // while still running.
    queue->wait();

    const QString text = QStringLiteral("Please change paper for plotter Sheet cutter, press OK to continue.");
    EXPECT_EQ(messages.texts(), (QStringList {text, text}));
    // The counts 5000 and 5100 show that the earlier programs had left the port completely before
    // the user was asked to change the sheet.
    EXPECT_EQ(receivedAtMessage, (QList<int> {programs[0].size(), programs[0].size() + programs[1].size()}));
    EXPECT_EQ(messagesAfterReopen, 0);
    const int total = programs[0].size() + programs[1].size() + programs[2].size();
    ASSERT_TRUE(ZanTest::waitFor([&] { return reader.received().size() >= total; }));
    EXPECT_TRUE(reader.received() == programs[0] + programs[1] + programs[2]);
}
