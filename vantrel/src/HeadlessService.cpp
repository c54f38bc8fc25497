/*
 * Runs the plot service unattended. The platform is chosen before the application exists; the
 * constructor then suppresses message boxes and queues the start, which presses the window's own
 * button and reports the outcome in the log.
 */
#include "HeadlessService.h"

#include "AppLimits.h"

#include "PlotMainWindow.h"
#include "MainWindowUi.h"
#include "Server/PlotServer.h"

#include "DefaultLogger.h"
#include "ZanCoreApplication.h"

#include <QCoreApplication>
#include <QTimer>

namespace ZanSystem {
namespace Vantrel {

namespace {

const QString kServeOption = QStringLiteral("--serve");

} // namespace

bool HeadlessService::takeServeOption(QStringList& arguments)
{
    return arguments.removeAll(kServeOption) > 0;
}

bool HeadlessService::choosePlatform(int argc, char** argv)
{
    bool serve = false;
    // Skips argv[0], the program name, and leaves the arguments in place.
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
    // Waits for the event loop, since QCoreApplication::exit in start has no effect before it
    // runs.
    QTimer::singleShot(0, this, &HeadlessService::start);
}

void HeadlessService::start()
{
    // As a user would: through the button and its slot.
    m_window->ui()->pbServerStart->click();
    // The click returns no result, so success is read from the server. On failure the process ends
    // with its own exit code.
    PlotServer* server = PlotServer::instance();
    if (!server->isListening()) {
        writeLogLine(LogError, QStringLiteral("the service could not start on port %1")
                                   .arg(server->connSettings().listeningPort));
        QCoreApplication::exit(AppLimits::kStartFailedExitCode);
        return;
    }
    writeLogLine(LogInfo, QStringLiteral("listening on port %1").arg(server->serverPort()));
}

} // namespace Vantrel
} // namespace ZanSystem
