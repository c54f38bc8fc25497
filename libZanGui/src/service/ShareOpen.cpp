/*
 * Opens a work from the share for the main window: get a user, test the credentials by asking for
 * the share list, let the user pick a work and open it. The credentials held by the connector are
 * the shared state; they are set before the list is requested and cleared when that fails. If a
 * document is open and no marker was picked, the work goes to a new instance of the program.
 * Otherwise it is fetched through the connector, after a login where one is needed, and opened in
 * this window.
 */
#include "ShareOpen.h"

#include "MainWindow.h"
#include "service/AbstractService.h"
#include "service/InstanceStarter.h"
#include "service/OpenShareDialog.h"
#include "service/ShareSettings.h"
#include "service/SignInDlg.h"
#include "service/SymResponse.h"

#include "ConnectorImpl.h"
#include "ZanCoreApplication.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QSettings>
#include <QUrl>

#include <memory>

namespace ZanSystem {
namespace ShareOpen {

namespace {
const char kRecentOrganisation[] = "personal";
const char kRecentApplication[] = "dezerid";
const char kRecentKey[] = "shareuser";
constexpr int kMaxRecentUsers = 5;
const char kLoginPath[] = "/login";

QString tr(const char* text)
{
    return QCoreApplication::translate("ZanSystem::MainWindow", text);
}

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// The work, user and share on the command line; the password only on its input.
void startInstance(const QString& work, const AuthInfo& auth)
{
    ZanCoreApplication* app = ZanCoreApplication::instance();
    // The password is sent as one line, so a line feed inside it would end it early in the new
    // instance. The other three values are held to the same rule.
    if (hasControlCharacter(work) || hasControlCharacter(auth.user) || hasControlCharacter(auth.domain)
        || hasControlCharacter(auth.password)) {
        app->displayError(tr("The work cannot be opened in a new window: its name holds control characters."),
                          QString(), nullptr);
        return;
    }
    // The bare word "password" carries no value: it tells the new instance to read the password
    // from its input. ShareSignIn::signIn looks up these same item names, so both sides must
    // change together.
    const QStringList args{QStringLiteral("work=%1").arg(work), QStringLiteral("user=%1").arg(auth.user),
                           QStringLiteral("sharename=%1").arg(auth.domain), QStringLiteral("password")};
    QString error;
    if (!InstanceStarter::start(InstanceStarter::program(), args, auth.password.toUtf8() + '\n', error))
        app->displayError(tr("The work cannot be opened in a new window: %1").arg(error), QString(), nullptr);
}

QString workText(const SymResponse& reply, const char* member)
{
    return QString::fromUtf8(reply.value(QLatin1String(member)).toString().toUtf8());
}
} // namespace

QStringList recentUsers()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kRecentOrganisation),
                             QLatin1String(kRecentApplication));
    return settings.value(QLatin1String(kRecentKey)).toStringList();
}

void addRecentUser(const QString& name)
{
    // With a, b, c, d, e stored, adding c gives c, a, b, d, e, while adding f gives f, a, b, c, d
    // and drops e.
    QStringList users = recentUsers();
    users.removeAll(name);
    users.prepend(name);
    while (users.size() > kMaxRecentUsers)
        users.removeLast();
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kRecentOrganisation),
                       QLatin1String(kRecentApplication));
    settings.setValue(QLatin1String(kRecentKey), users);
}

void run(MainWindow* window)
{
    ConnectorImpl* connector = ConnectorImpl::instance();
    ZanCoreApplication* app = ZanCoreApplication::instance();
    if (!connector || !app)
        return;
    AuthInfo session = connector->authInfo();
    if (session.user.isEmpty()) {
        SignInDlg dialog(window);
        // Must come before setUsername, which reads this property to decide whether its text is a
        // list of names or a single one.
        dialog.setProperty("locale_share", true);
        dialog.setUsername(recentUsers().join(QLatin1Char('\n')));
        if (dialog.exec() != QDialog::Accepted)
            return;
        session.user = dialog.username();
        session.password = dialog.password();
        connector->setAuthInfo(session);
        addRecentUser(session.user);
    }
    // The request serves as the check of the credentials; the shares themselves are not used here.
    // On failure the credentials are cleared, so the next run shows the sign-in dialog again
    // instead of repeating the same refusal.
    if (!connector->getShares(session.user, session.password).first) {
        if (app->confirmContinue(tr("No variable share found. Please check whether the account has expired."),
                                 QString(), nullptr)) {
            const QString web = ShareSettings::webUrl();
            if (!web.isEmpty())
                QDesktopServices::openUrl(QUrl(web + QLatin1String(kLoginPath)));
        }
        connector->setAuthInfo(AuthInfo());
        return;
    }

    // Taken before the dialog runs; the same value later decides between this window and a new
    // instance.
    const bool documentOpen = window->activeMdiChild() != nullptr;
    const int kind = documentOpen ? ZanCoreApplication::getCurrentApp() : 0;
    std::unique_ptr<OpenShareDialog> dialog(new OpenShareDialog(window, kind, true));
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QString work = dialog->selectedFileId();
    const QString marker = dialog->markerId();
    const AuthInfo picked = dialog->authInfo();
    if (work.isEmpty())
        return;
    // A picked marker skips this branch, so it is handled in this window even beside an open
    // document.
    if (documentOpen && marker.isEmpty()) {
        startInstance(work, picked);
        return;
    }

    if (AbstractService* service = connector->service()) {
        // The service's session only: the program's credentials stay for a
        // login that fails below.
        if (session.domain != picked.domain && !service->token().isEmpty())
            service->logout();
        // A login is needed after a change of share or when there was no session. With a token for
        // the same share it is skipped, and so is the reload of settings and language.
        if (service->token().isEmpty()) {
            if (!connector->login(picked.user, picked.password, picked.domain))
                return;
            if (shareProgram()) {
                loadSettingsFromShare();
                app->setLanguage(QString(), false);
            }
        }
    }
    const QPair<bool, QByteArray> fetched = connector->get(work);
    if (!fetched.first)
        return;
    SymResponse reply(fetched.second);
    const QString name = workText(reply, "workname");
    // The data is trimmed, so a work holding only whitespace counts as empty and starts as a new
    // file under its own name and id.
    const QString data = QString::fromUtf8(reply.value(QStringLiteral("workdata")).toString().toUtf8().trimmed());
    if (data.isEmpty()) {
        window->newFile(name, work, picked.domain, QString());
    } else if (marker.isEmpty()) {
        // The whole reply is passed on as JSON; the data taken out above serves only for the test
        // for emptiness.
        window->openFile(name, reply.json(), work, picked.domain);
    } else {
        const QPair<bool, QByteArray> markerReply = connector->get(marker);
        if (!markerReply.first)
            return;
        reply.setResponse(markerReply.second);
        // The marker's work supplies the name and id of the new file, and the picked work goes
        // along as the last argument, which is empty in the case without data.
        window->newFile(workText(reply, "workname"), marker, picked.domain, work);
    }
}

} // namespace ShareOpen
} // namespace ZanSystem
