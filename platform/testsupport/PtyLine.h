#pragma once

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <termios.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace ZanTest {

// A pseudo-terminal: the port under test opens the slave by its path, the
// test plays the plotter on the master side.
class PtyLine
{
public:
    PtyLine();
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    bool isValid() const { return m_master >= 0; }
    // Why the line could not be opened; empty when it is valid.
    QString errorString() const { return m_error; }
    // For ASSERT_TRUE: a failure carries the reason.
    ::testing::AssertionResult ready() const;
    QString slavePath() const { return m_slavePath; }
    // Line settings as the port left them (they belong to the terminal,
    // not to one descriptor).
    termios slaveSettings() const;

    // Reads until `count` bytes came or `timeoutMs` passed without any.
    QByteArray read(int count, int timeoutMs = 3000);
    // Reads what arrives until the line was quiet for `quietMs`.
    QByteArray readUntilQuiet(int quietMs);
    bool write(const QByteArray& bytes);
    bool write(char byte) { return write(QByteArray(1, byte)); }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_error;
};

// Runs the plotter's side on its own thread; joined on destruction so a
// failed check cannot leave it running.
class PlotterThread
{
public:
    explicit PlotterThread(std::function<void()> script) : m_thread(std::move(script)) {}
    ~PlotterThread() { join(); }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::thread m_thread;
};

// A plotter that only listens: keeps all that arrives on the line, on its
// own thread, until stop() (also on destruction, so an early return of a
// failed check cannot leave it running). A slow one takes at most
// `chunkBytes` at a time and pauses `pauseMs` after each.
class PtyRecorder
{
public:
    explicit PtyRecorder(PtyLine& line, int chunkBytes = 64 * 1024, int pauseMs = 0);
    ~PtyRecorder() { stop(); }
    PtyRecorder(const PtyRecorder&) = delete;
    PtyRecorder& operator=(const PtyRecorder&) = delete;

    QByteArray received() const;
    void stop();

private:
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QByteArray m_received;
    std::thread m_thread;
};

} // namespace ZanTest
