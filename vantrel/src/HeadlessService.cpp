#include "HeadlessService.h"

#include "AppLimits.h"

#include "PlotMainWindow.h"
#include "MainWindowUi.h"
#include "Server/PlotServer.h"

#include "DefaultLogger.h"
#include "ZanCoreApplication.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ZanSystem {
namespace Vantrel {

namespace {

const QString kServeOption = QStringLiteral("--serve");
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

} // namespace

bool HeadlessService::takeServeOption(QStringList& arguments)
{
    return arguments.removeAll(kServeOption) > 0;
}

bool HeadlessService::choosePlatform(int argc, char** argv)
{
    bool serve = false;
    for (int i = 1; i < argc && !serve; ++i)
        serve = kServeOption == QLatin1String(argv[i]);
    if (!serve || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

HeadlessService::HeadlessService(PlotMainWindow* window)
    : m_window(window)
{
    ZanCoreApplication::setMessageBoxesSuppressed(true);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_pipe) != 0) {
        m_error = QStringLiteral("no signal pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        s_pipe[0] = s_pipe[1] = -1;
    } else {
        ::fcntl(s_pipe[0], F_SETFL, ::fcntl(s_pipe[0], F_GETFL) | O_NONBLOCK);
        m_notifier = new QSocketNotifier(s_pipe[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &HeadlessService::onSignal);
        struct sigaction action;
        std::memset(&action, 0, sizeof(action));
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : kStopSignals)
            ::sigaction(signal, &action, nullptr);
    }
    QTimer::singleShot(0, this, &HeadlessService::start);
}

HeadlessService::~HeadlessService()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_DFL;
    for (int signal : kStopSignals)
        ::sigaction(signal, &action, nullptr);
    delete m_notifier;
    for (int& fd : s_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

bool HeadlessService::isReady(QString* error) const
{
    if (error)
        *error = m_error;
    return m_error.isEmpty();
}

void HeadlessService::start()
{
    if (!m_error.isEmpty()) {
        writeLogLine(LogError, m_error);
        QCoreApplication::exit(AppLimits::kStartFailedExitCode);
        return;
    }
    // As a user would: through the button and its slot.
    m_window->ui()->pbServerStart->click();
    PlotServer* server = PlotServer::instance();
    if (!server->isListening()) {
        writeLogLine(LogError, QStringLiteral("the service could not start on port %1")
                                   .arg(server->connSettings().listeningPort));
        QCoreApplication::exit(AppLimits::kStartFailedExitCode);
        return;
    }
    writeLogLine(LogInfo, QStringLiteral("listening on port %1").arg(server->serverPort()));
}

void HeadlessService::onSignal()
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
    QCoreApplication::exit(0);
}

} // namespace Vantrel
} // namespace ZanSystem
