/*
 * Signs in to the share from the start arguments and hands back the work to open. A login is first
 * tried without a dialog, using the password read from the input or the stored one; if that gives
 * no session, the sign-in dialog asks. Success leaves the credentials in the connector and, unless
 * a start password was given, writes them encrypted to the user's record. Connecting, logging in
 * and writing the record run inside guarded, which shows an exception and lets the method decide
 * how to go on.
 */
#include "ShareSignIn.h"

#include "MainWindow.h"
#include "StartItems.h"
#include "service/AbstractService.h"
#include "service/BlowFish.h"
#include "service/PasswordInput.h"
#include "service/ShareServiceConstants.h"
#include "service/ShareSettings.h"
#include "service/SignInDlg.h"

#include "ConnectorImpl.h"
#include "ZanCoreApplication.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSettings>

#include <exception>
#include <memory>

namespace ZanSystem {
namespace ShareSignIn {

namespace {
constexpr qint64 kStoredLoginWindow = 86400; // s, either side of the stored time
const char kGroup[] = "authority";
const char kUserKey[] = "user_name";
const char kPasswordKey[] = "password";
const char kTimeKey[] = "datetime";
const char kServerKey[] = "server";

// UTF-8 when it is valid, else Latin-1 (records written before UTF-8).
QString decodeStored(const QByteArray& bytes)
{
    // Invalid UTF-8 decodes to replacement characters, so encoding the text again gives other
    // bytes. The single byte E9, for example, fails this round trip and is read as Latin-1.
    const QString text = QString::fromUtf8(bytes);
    return text.toUtf8() == bytes ? text : QString::fromLatin1(bytes);
}

// The record's file holds a password: its owner alone may read it.
void restrictRecord(QSettings& record)
{
    // The pending values must be written out first, since before that there may be no file whose
    // permissions could be set.
    record.sync();
    QFile::setPermissions(record.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void writeRecord(QSettings& record, const QByteArray& password, const QDateTime& time, const QString& user,
                 const QString& server)
{
    record.setValue(QLatin1String(kPasswordKey), password);
    record.setValue(QLatin1String(kTimeKey), time);
    record.setValue(QLatin1String(kUserKey), user);
    record.setValue(QLatin1String(kServerKey), server);
    restrictRecord(record);
}

// Runs `step`; false (after showing the error) when it threw.
template <class Step>
bool guarded(Step step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        showException(&e);
    } catch (...) {
        showException(nullptr);
    }
    return false;
}
} // namespace

void showException(const std::exception* e)
{
    const QString text = e ? QString::fromUtf8(e->what())
                           : QCoreApplication::translate("ZanSystem::ZanApplication", "Unexpected Error");
    // Without an application object there is nowhere to show the text, and it is dropped.
    if (ZanCoreApplication* app = ZanCoreApplication::instance())
        app->displayError(text, QString(), nullptr);
}

bool signIn(MainWindow* window, const QStringList& args, QString& work)
{
    work.clear();
    // The join is empty for no arguments and for a single empty one; two empty ones give "&" and
    // go on.
    if (args.join(QLatin1Char('&')).isEmpty())
        return false;
    const StartItems items(args);
    const QString user = items.value(QStringLiteral("user"));
    const QString workItem = items.value(QStringLiteral("work"));
    const QString share = items.value(QStringLiteral("sharename"));
    const QString url = items.value(QStringLiteral("url"));
    // The item only signals that a password line follows on the input, as ShareOpen arranges it;
    // its value is not looked at.
    const QString startPassword = items.hasItem(QStringLiteral("password")) ? PasswordInput::readLine() : QString();

    ConnectorImpl* connector = ConnectorImpl::instance();
    AbstractService* service = connector ? connector->service() : nullptr;
    if (!service)
        return false;

    // The same key decrypts the stored password here and encrypts the new one at the end.
    const QByteArray key = ShareSettings::storedPasswordKey();
    QSettings record(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(), QString());
    record.beginGroup(QLatin1String(kGroup));
    QString storedUser = record.value(QLatin1String(kUserKey)).toString();
    QString storedPassword
        = decodeStored(BlowFish::decryptCTR(record.value(QLatin1String(kPasswordKey)).toByteArray(), key));
    QDateTime storedTime = record.value(QLatin1String(kTimeKey), QDateTime::currentDateTime()).toDateTime();
    const QString storedServer = record.value(QLatin1String(kServerKey)).toString();

    QString address = url;
    // A url without a colon gets the default port: "host" becomes "host:9688". The completed form
    // matters because it is compared with the stored server below.
    if (address.isEmpty())
        address = service->serverAddress(ShareService::kDefaultHost, ShareService::kDefaultPort);
    else if (address.split(QLatin1Char(':'), Qt::KeepEmptyParts).size() < 2)
        address += QLatin1Char(':') + QLatin1String(ShareService::kDefaultPort);
    // A stored password goes only to the server it was stored for.
    if (storedServer != address)
        storedPassword.clear();

    // A start password replaces the record's one. User and time are set so that the test below
    // passes and the login is tried at once. This must follow the comparison of servers, which
    // could otherwise clear the password again.
    if (!startPassword.isEmpty()) {
        storedPassword = startPassword;
        storedUser = user;
        storedTime = QDateTime::currentDateTime();
    }

    // Created even if it is never shown: its fields carry the user, password and address that the
    // success branch below reads.
    std::unique_ptr<SignInDlg> dialog(new SignInDlg(window));
    dialog->setUsername(user);
    dialog->setPassword(QString());
    dialog->setSrvAddress(address);

    bool connected = false;
    bool signedIn = false;
    // The absolute value also covers a stored time in the future, as after the clock was set back.
    // A distance of 86400 seconds still passes and 86401 does not; an invalid time counts as 0.
    const qint64 distance = storedTime.isValid() ? qAbs(storedTime.secsTo(QDateTime::currentDateTime())) : 0;
    if (storedUser == user && distance <= kStoredLoginWindow) {
        bool refused = false;
        const bool ran = guarded([&]() {
            if (!connector->connectServer(address)) {
                refused = true;
                return;
            }
            connected = true;
            if (!storedPassword.isEmpty()) {
                signedIn = !service->login(storedUser, storedPassword, share).isEmpty();
                if (!signedIn)
                    storedPassword.clear();
            }
        });
        // A refused connection ends the sign-in without a dialog. An exception has been shown
        // already, so the dialog still opens and may connect again.
        if (refused)
            return false;
        if (!ran)
            connected = signedIn = false;
        dialog->setPassword(storedPassword);
    }
    if (window)
        window->activateWindow();

    bool result = signedIn;
    if (!signedIn && dialog->exec() == QDialog::Accepted) {
        // The connection made above is reused. A new one, to the dialog's address, is opened only
        // if none was tried or the attempt threw.
        if (!connected) {
            bool reached = false;
            if (!guarded([&]() { reached = connector->connectServer(dialog->srvAddress()); }) || !reached)
                return false;
        }
        bool threw = false;
        threw = !guarded([&]() { result = !service->login(dialog->username(), dialog->password(), share).isEmpty(); });
        if (threw) {
            result = false;
        } else if (!result && startPassword.isEmpty()) {
            // A refused login empties the stored password and time but keeps user and server. With
            // a start password the record stays as it was.
            guarded([&]() {
                writeRecord(record, QByteArray(), QDateTime(), dialog->username(), dialog->srvAddress());
            });
        }
    }
    if (result) {
        work = workItem;
        AuthInfo info;
        info.user = dialog->username();
        info.password = dialog->password();
        info.domain = share;
        connector->setAuthInfo(info);
        if (startPassword.isEmpty()) {
            guarded([&]() {
                // A login with the stored password also passes here and renews the time, so the
                // window counts from the latest sign-in.
                writeRecord(record, BlowFish::encryptCTR(dialog->password().toUtf8(), key),
                            QDateTime::currentDateTime(), dialog->username(), dialog->srvAddress());
            });
        }
    }
    // Guarded so that an exception while disconnecting is shown but does not change the result.
    guarded([&]() { service->disconnect(); });
    record.endGroup();
    return result;
}

} // namespace ShareSignIn
} // namespace ZanSystem
