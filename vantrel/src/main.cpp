#include "AppLimits.h"
#include "HeadlessService.h"
#include "MessageBoxes.h"
#include "PlotMainWindow.h"
#include "StopSignals.h"

#include "DefaultLogger.h"
#include "ZanGuiApplication.h"
#include "ZanSplashScreen.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QtDebug>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

const char* const kContext = "ZanSystem::ZanApplication";

// Platform plug-ins beside the program, wherever it is started from.
const char* const kPlatformPluginsPath = "../plugins/platforms/";

void reportStartUpFailure(const QString& reason, bool known)
{
    const QString support = QCoreApplication::translate(kContext, "Please contact your vendor for support.");
    const QString text = known ? QCoreApplication::translate(kContext, "Cannot initialize: ") + reason
                               : QCoreApplication::translate(kContext, "Cannot initialize.");
    std::fprintf(stderr, "%s\n%s\n", text.toLocal8Bit().constData(), support.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
    using namespace ZanSystem;
    using namespace ZanSystem::Vantrel;

    const bool offscreen = HeadlessService::choosePlatform(argc, argv);
    // Declared in the order of their making, so destroyed in the reverse on every return.
    std::unique_ptr<ZanApplication> app(new ZanApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QCoreApplication::addLibraryPath(QDir(QCoreApplication::applicationDirPath())
                                         .absoluteFilePath(QLatin1String(kPlatformPluginsPath)));
    qDebug() << "library paths:" << QCoreApplication::libraryPaths();
    if (offscreen)
        qDebug() << "no display: the offscreen platform";

    std::unique_ptr<QStringList> arguments(new QStringList);
    for (int i = 1; i < argc; ++i)
        arguments->append(QString::fromLocal8Bit(argv[i]));
    const bool serve = HeadlessService::takeServeOption(*arguments);

    const int handled = app->processCommandLine(*arguments);
    if (handled != -1)
        return handled;

    std::unique_ptr<PlotMainWindow> window;
    std::unique_ptr<ZanSplashScreen> splash;
    std::unique_ptr<HeadlessService> headless;
    std::unique_ptr<StopSignals> stopSignals;
    int result = AppLimits::kFailureExitCode;
    try {
        app->advanceStartUpStage();
        app->setLanguage(QString(), false);
        window.reset(new PlotMainWindow);
        splash.reset(new ZanSplashScreen(nullptr));
        splash->m_displayTime = AppLimits::kSplashTimeMs;
        splash->show();
        app->advanceStartUpStage();
    } catch (const std::exception& e) {
        reportStartUpFailure(QString::fromLocal8Bit(e.what()), true);
        return AppLimits::kFailureExitCode;
    } catch (...) {
        reportStartUpFailure(QString(), false);
        return AppLimits::kFailureExitCode;
    }

    try {
        // Unattended nobody sees the window: shown on the offscreen platform
        // it only has the plug-in complain about size hints it cannot keep.
        stopSignals.reset(new StopSignals(window.get()));
        QString signalError;
        if (!stopSignals->isReady(&signalError)) {
            writeLogLine(LogError, signalError);
            // Unattended nobody could stop it cleanly.
            if (serve)
                return AppLimits::kStartFailedExitCode;
        }
        if (serve)
            headless.reset(new HeadlessService(window.get()));
        else
            window->show();
        window->startUp(*arguments);
        app->advanceStartUpStage();
        // Kept when a later step throws; the failure code when the loop never returned.
        result = app->exec();
        app->advanceStartUpStage();
    } catch (...) {
        // Unattended (the headless service) the box goes to the log.
        MessageBoxes::show(QMessageBox::Critical, nullptr, QCoreApplication::translate(kContext, "Unknown Error"),
                           QCoreApplication::translate(
                               kContext, "An unrecoverable error has occurred. Please contact your vendor for support."));
    }
    // Before the window and its rows go: no job is left running on them.
    try {
        if (window)
            window->finishJobsAtExit(0);
    } catch (...) {
        writeLogLine(LogError, QStringLiteral("at exit: the unfinished jobs could not be ended"));
    }
    return result;
}
