#include "StopSignals.h"

#include "AppLimits.h"
#include "PlotMainWindow.h"

#include "DefaultLogger.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ZanSystem {
namespace Vantrel {

namespace {

const int kStopSignals[] = {SIGINT, SIGTERM};

// The self-pipe: the handler writes the signal number, the event loop reads it.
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

} // namespace

StopSignals::StopSignals(PlotMainWindow* window)
    : m_window(window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_pipe) != 0) {
        m_error = QStringLiteral("no signal pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        s_pipe[0] = s_pipe[1] = -1;
        return;
    }
    ::fcntl(s_pipe[0], F_SETFL, ::fcntl(s_pipe[0], F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(s_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::onSignal);
    setHandler(onStopSignal);
}

StopSignals::~StopSignals()
{
    setHandler(SIG_DFL);
    delete m_notifier;
    for (int& fd : s_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

bool StopSignals::isReady(QString* error) const
{
    if (error)
        *error = m_error;
    return m_error.isEmpty();
}

void StopSignals::onSignal()
{
    unsigned char byte = 0;
    if (::read(s_pipe[1], &byte, 1) != 1)
        return;
    // Events run while the jobs end, and a second signal with them.
    if (m_stopping) {
        writeLogLine(LogInfo, QStringLiteral("signal %1: the service is stopping already").arg(int(byte)));
        return;
    }
    m_stopping = true;
    writeLogLine(LogInfo, QStringLiteral("signal %1: stopping the service").arg(int(byte)));
    m_window->finishJobsAtExit(AppLimits::kStopFinishWaitMs);
    m_window->closeAtStop();
    QCoreApplication::exit(0);
}

} // namespace Vantrel
} // namespace ZanSystem
