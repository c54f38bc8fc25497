// Start-up and the user's update check of the main window.
#include "MainWindow.h"

#include "CheckUpdateDlg.h"
#include "SettingsKeys.h"
#include "StartItems.h"
#include "ZanAutoUpdate.h"
#include "service/AbstractService.h"
#include "service/ShareSignIn.h"
#include "service/SymResponse.h"

#include "ConnectorImpl.h"
#include "Performance.h"
#include "SingleApplication.h"
#include "ZanCoreApplication.h"
#include "ZanErrors.h"

#include <QFile>
#include <QLocale>
#include <QSettings>

// A macro rather than a function, so that the function name and line number in the error are those
// of the place where the check failed.
#define ZAN_MAINWINDOW_ASSERT() \
    ::ZanSystem::throwInvalidOperation(BOOST_CURRENT_FUNCTION, "src/MainWindow", __LINE__)

namespace ZanSystem {

namespace {
constexpr int kCancelTimeout = 500; // ms

// The handler lives in a function-local static: it is built on first use and shared by every main
// window of the process.
MainWindow::SignInHandler& signInHandler()
{
    static MainWindow::SignInHandler handler;
    return handler;
}

QString userLanguage()
{
    return QSettings().value(QLatin1String(_LANGUAGE), QLocale::system().name()).toString();
}
} // namespace

void MainWindow::setSignInHandler(SignInHandler handler)
{
    signInHandler() = std::move(handler);
}

// An installed handler replaces the built-in sign-in entirely, and its exceptions go through to
// the caller. Exceptions of the built-in one are shown to the user and become false with `work`
// empty, even if it was partly filled.
bool MainWindow::signIn(const QStringList& args, QString& work)
{
    work.clear();
    if (signInHandler())
        return signInHandler()(args, work);
    try {
        return ShareSignIn::signIn(this, args, work);
    } catch (const std::exception& e) {
        ShareSignIn::showException(&e);
    } catch (...) {
        ShareSignIn::showException(nullptr);
    }
    work.clear();
    return false;
}

// Runs in a fixed order: sign-in, settings, the program's set-up, then the documents. A failed
// sign-in ends it before start-up is marked or reInitialization runs.
void MainWindow::startUp(const QStringList& args)
{
    Performance* performance = Performance::instance();
    if (performance && performance->startUpMarked())
        return;
    ConnectorImpl* connector = ConnectorImpl::instance();
    if (!connector)
        ZAN_MAINWINDOW_ASSERT();
    ZanCoreApplication* app = ZanCoreApplication::instance();
    const StartItems items(args);
    QString work;
    bool signedIn = false;
    // A share start needs user, work and sharename, all non-empty. If one is missing the arguments
    // are treated as those of a local start.
    if (!args.join(QLatin1Char('&')).isEmpty() && !items.value(QStringLiteral("user")).isEmpty()
        && !items.value(QStringLiteral("work")).isEmpty() && !items.value(QStringLiteral("sharename")).isEmpty()) {
        if (!signIn(args, work))
            return;
        signedIn = true;
    }
    if (signedIn) {
        // The shared settings are loaded before reInitialization, so the program's set-up already
        // works with them.
        loadSettingsFromShare();
        if (app)
            app->setLanguage(QString(), false);
    }
    if (!performance)
        ZAN_MAINWINDOW_ASSERT();
    performance->markStartUp();
    reInitialization();

    // Only signIn fills `work`, so a local start skips this block.
    if (!work.isEmpty()) {
        // A work that cannot be had is told, and the program goes on without it.
        const QPair<bool, QByteArray> fetched = connector->get(work);
        SymResponse reply;
        QString failure;
        // The second half of the pair is the work itself on success and the error notice
        // otherwise. Both a failed fetch and an unreadable reply end up in `failure` and are
        // reported in one place.
        if (!fetched.first) {
            failure = AbstractService::errorNoticeText(fetched.second).trimmed();
            if (failure.isEmpty())
                failure = tr("the share server did not send it");
        } else {
            try {
                reply.setResponse(fetched.second);
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
        }
        if (!failure.isEmpty()) {
            if (app)
                app->displayError(tr("The work %1 cannot be opened: %2").arg(work, failure), QString(), nullptr);
            return;
        }
        const QString name = QString::fromUtf8(reply.value(QStringLiteral("workname")).toString().toUtf8());
        const QString data = QString::fromUtf8(reply.value(QStringLiteral("workdata")).toString().toUtf8().trimmed());
        const QString domain = connector->authInfo().domain;
        // A work whose data is empty or only white space has no content yet, so it starts as a new
        // file under its name. Otherwise openFile receives the whole JSON reply, not just the
        // data.
        if (!data.isEmpty())
            openFile(name, reply.json(), work, domain);
        else
            newFile(name, work, domain, QString());
        return;
    }
    if (shareProgram())
        return;
    ZanAutoUpdate::exec(app ? app->buildNumber() : QString(), userLanguage(), false);
    // Arguments that name no existing file, such as options, are passed over.
    for (const QString& arg : args)
        if (QFile::exists(arg))
            openFile(arg);
}

void MainWindow::onCheckUpdates()
{
    ZanCoreApplication* app = ZanCoreApplication::instance();
    ZanAutoUpdate::exec(app ? app->buildNumber() : QString(), userLanguage(), true);
    CheckUpdateDlg dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        return;
    // When the dialog is not accepted, a running instance registered under the cancel key is told
    // to stop. If none is running there is nothing to cancel.
    SingleApplication updater(ZanAutoUpdate::cancelKey(), false, nullptr);
    if (updater.isRunning())
        updater.sendMessage(QStringLiteral("cancel"), kCancelTimeout);
}

} // namespace ZanSystem
