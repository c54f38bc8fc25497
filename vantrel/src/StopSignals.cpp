#include "StopSignals.h"

#include "AppLimits.h"
#include "PlotMainWindow.h"

#include "DefaultLogger.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace ZanSystem {
namespace Vantrel {

namespace {

const int kStopSignals[] = {SIGINT, SIGTERM};

// The self-pipe: the handler writes the signal number, the event loop reads
// it. Made once and open until the process ends: a handler runs on any
// thread at any moment, so its descriptor is never closed under it.
int s_pipe[2] = {-1, -1};

extern "C" void onStopSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (s_pipe[0] >= 0)
        (void)::write(s_pipe[0], &byte, 1);
    errno = saved;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kStopSignals)
        ::sigaction(signal, &action, nullptr);
}

// Both ends non-blocking: a full pipe drops a signal rather than stop the
// handler, and the reader takes what is there.
bool openPipe(QString& error)
{
    if (s_pipe[0] >= 0)
        return true;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
        error = QStringLiteral("no signal pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    s_pipe[1] = ends[1];
    s_pipe[0] = ends[0];
    return true;
}

// The signals that came, in order; empty when none is waiting.
QByteArray takeSignals()
{
    QByteArray taken;
    unsigned char bytes[64];
    ssize_t got;
    while ((got = ::read(s_pipe[1], bytes, sizeof(bytes))) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0)
            taken.append(reinterpret_cast<const char*>(bytes), int(got));
    }
    return taken;
}

} // namespace

StopSignals::StopSignals(PlotMainWindow* window)
    : m_window(window)
{
    if (!openPipe(m_error))
        return;
    // Left by an earlier one, which has ended.
    takeSignals();
    m_notifier = new QSocketNotifier(s_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::onSignal);
    setHandler(onStopSignal);
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    // The program is ending: a signal now may not cut short what is left of
    // it (the window, the application, the statics). Those that came since
    // the event loop last looked are told, as they would have been then.
    setHandler(SIG_IGN);
    m_stopping = true;
    takeSignalsAndLog();
}

bool StopSignals::isReady(QString* error) const
{
    if (error)
        *error = m_error;
    return m_error.isEmpty();
}

bool StopSignals::takeSignalsAndLog()
{
    bool first = false;
    for (const char byte : takeSignals()) {
        const int signal = static_cast<unsigned char>(byte);
        if (m_stopping) {
            writeLogLine(LogInfo, QStringLiteral("signal %1: the service is stopping already").arg(signal));
            continue;
        }
        m_stopping = first = true;
        writeLogLine(LogInfo, QStringLiteral("signal %1: stopping the service").arg(signal));
    }
    return first;
}

void StopSignals::onSignal()
{
    if (!takeSignalsAndLog())
        return;
    // Events run while the jobs end, and a further signal with them.
    m_window->finishJobsAtExit(AppLimits::kStopFinishWaitMs);
    m_window->closeAtStop();
    QCoreApplication::exit(0);
}

} // namespace Vantrel
} // namespace ZanSystem
