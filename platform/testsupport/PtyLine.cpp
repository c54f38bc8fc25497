/*
 * Opens a raw pseudo-terminal pair and gives a test timed reads and complete writes on the master
 * side, with a recorder that drains it from a thread. A constructor that fails leaves both
 * descriptors at -1 and the reason stored, so ready() should be asked before use. A running
 * recorder competes with direct reads for the same bytes, and it must be stopped before its line
 * is destroyed.
 */
#include "PtyLine.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <QElapsedTimer>

namespace ZanTest {

namespace {
// Reads errno, so it must be called before anything else can change it.
QString systemError(const char* call)
{
    return QString::fromLatin1(call) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

PtyLine::PtyLine()
{
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_error = systemError("openpty");
        m_master = m_slave = -1;
        return;
    }
    // Raw from the start, so nothing the test writes is echoed or altered
    // before the port takes the line over.
    termios tio;
    if (::tcgetattr(m_slave, &tio) != 0) {
        m_error = systemError("tcgetattr");
    } else {
        ::cfmakeraw(&tio);
        if (::tcsetattr(m_slave, TCSANOW, &tio) != 0)
            m_error = systemError("tcsetattr");
    }
    if (!m_error.isEmpty()) {
        ::close(m_slave);
        ::close(m_master);
        // -1 makes isValid() false and keeps the destructor from closing the descriptors again.
        m_master = m_slave = -1;
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
}

::testing::AssertionResult PtyLine::ready() const
{
    if (isValid())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no pseudo-terminal: " << m_error.toStdString();
}

PtyLine::~PtyLine()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

termios PtyLine::slaveSettings() const
{
    termios tio {};
    ::tcgetattr(m_slave, &tio);
    return tio;
}

QByteArray PtyLine::read(int count, int timeoutMs)
{
    QByteArray out;
    while (out.size() < count) {
        pollfd pfd {m_master, POLLIN, 0};
        // The time-out starts anew for each wait, so bytes that trickle in can stretch a read well
        // past `timeoutMs`. A poll error ends it just as silence does.
        if (::poll(&pfd, 1, timeoutMs) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(m_master, buffer, std::min<size_t>(sizeof buffer, size_t(count - out.size())));
        if (n <= 0)
            break;
        out.append(buffer, int(n));
    }
    return out;
}

QByteArray PtyLine::readUntilQuiet(int quietMs)
{
    QByteArray out;
    for (;;) {
        // With a `quietMs` of 50, one burst is returned after about 100 ms: 50 end the first read,
        // and 50 more give the empty one.
        const QByteArray part = read(64 * 1024, quietMs);
        if (part.isEmpty())
            return out;
        out += part;
    }
}

bool PtyLine::write(const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        // The kernel may accept only part of the bytes, so the rest is offered again. After a
        // false result some may already have been sent.
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

PtyRecorder::PtyRecorder(PtyLine& line, int chunkBytes, int pauseMs)
{
    m_thread = std::thread([this, &line, chunkBytes, pauseMs] {
        while (!m_stop) {
            // The short time-out lets the loop look at the stop flag about every 20 ms on a silent
            // line.
            const QByteArray part = line.read(chunkBytes, 20);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_received += part;
            }
            if (pauseMs > 0 && !part.isEmpty())
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
    });
}

QByteArray PtyRecorder::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

void PtyRecorder::stop()
{
    m_stop = true;
    // Only a joinable thread is joined, so the destructor may call this again after an explicit
    // stop().
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace ZanTest
