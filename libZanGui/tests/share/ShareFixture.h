/*
 * Gives share tests a table server with known contents, a connector installed as the program-wide
 * instance, and captured messages and questions. SetUp stores the server's address in the user
 * settings before it builds the connector, and TearDown withdraws the program's pointers to
 * fixture objects before destroying them. The free functions read and write the sign-in record in
 * the user settings, and the answering helpers deal with sign-in dialogs that would otherwise wait
 * for a person.
 */
#pragma once

#include "support/FrameworkFixture.h"
#include "support/ModalAnswer.h"
#include "support/ShareTableServer.h"

#include "service/AbstractService.h"
#include "service/BlowFish.h"
#include "service/PasswordInput.h"
#include "service/ShareConnector.h"
#include "service/SignInDlg.h"

#include "ConnectorImpl.h"
#include "ZanCoreApplication.h"

#include <QBuffer>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace ZanTest {

// The default key of writeRecord and the fixed key of storedPassword; a password survives the
// round trip only if both use the same one.
const QByteArray kDefaultRecordKey("Lq4nWz8TyRb2Hc6KxMv0Ps9DfGj3Ue7NaQo1Yt5BmXk8Zh2Cw6Vr4Sl0Jd9Ep3+i");

// The stored sign-in record, as the program keeps it.
inline QSettings* openRecord()
{
    // The caller owns the result. The group stays open, so "password" means authority/password,
    // and destroying the object writes pending changes.
    auto* record = new QSettings(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                                 QString());
    record->beginGroup(QStringLiteral("authority"));
    return record;
}

// storedPassword() decrypts with the default key, so a record written under another key does not
// come back as the same password.
inline void writeRecord(const QString& user, const QByteArray& password, const QDateTime& time, const QString& server,
                        const QByteArray& key = kDefaultRecordKey)
{
    std::unique_ptr<QSettings> record(openRecord());
    record->setValue(QStringLiteral("user_name"), user);
    record->setValue(QStringLiteral("password"), ZanSystem::BlowFish::encryptCTR(password, key));
    record->setValue(QStringLiteral("datetime"), time);
    record->setValue(QStringLiteral("server"), server);
}

inline QByteArray storedPassword()
{
    std::unique_ptr<QSettings> record(openRecord());
    return ZanSystem::BlowFish::decryptCTR(record->value(QStringLiteral("password")).toByteArray(), kDefaultRecordKey);
}

// Fills a sign-in dialog and presses OK, or cancels it with an empty user.
inline void answerSignIn(QWidget* modal, const QString& user, const QString& password)
{
    auto* dialog = qobject_cast<ZanSystem::SignInDlg*>(modal);
    // A modal box of another type is closed unanswered so that it cannot hold up the test.
    if (!dialog) {
        modal->close();
        return;
    }
    if (user.isEmpty()) {
        dialog->reject();
        return;
    }
    dialog->findChild<QLineEdit*>(QStringLiteral("userULiEd"))->setText(user);
    dialog->findChild<QLineEdit*>(QStringLiteral("passULiEd"))->setText(password);
    // Pressing the button runs the dialog's own OK handling, which calling accept() from here
    // could bypass.
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// Answers sign-in dialogs with `answer` and closes any other modal box (the
// service's own error notices), recording their titles.
class SignInAnswer
{
public:
    // The callback keeps `this`, so the object has to stay where it was built; `answer` is copied
    // into the callback and may be a temporary.
    explicit SignInAnswer(std::function<void(ZanSystem::SignInDlg*)> answer)
        : m_modal([this, answer](QWidget* modal) {
            if (auto* dialog = qobject_cast<ZanSystem::SignInDlg*>(modal)) {
                // Counted before the call, so an answer that reads dialogs() sees 1 for the first
                // dialog.
                ++m_dialogs;
                answer(dialog);
            } else {
                // The title is read before close(), which may delete the widget.
                m_notices << modal->windowTitle();
                modal->close();
            }
        })
    {
    }
    int dialogs() const { return m_dialogs; }
    QStringList notices() const { return m_notices; }

private:
    int m_dialogs = 0;
    QStringList m_notices;
    // Declared last, so the counter and the titles exist before the callback can run and outlive
    // it on destruction.
    ModalAnswer m_modal;
};

// A table server with two users, two shares, stores and works; a fresh
// share connector; and the displays and questions of the application seen.
class ShareTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        server = std::make_unique<ShareTableServer>();
        // ann, user 1, belongs to both shares and bob to "north" only. addWork defaults to owner
        // 1, so the works below are all ann's.
        server->addUser(1, QStringLiteral("ann"), QStringLiteral("pw"), {QStringLiteral("north"), QStringLiteral("south")});
        server->addUser(2, QStringLiteral("bob"), QStringLiteral("bp"), {QStringLiteral("north")});
        server->addShare(QStringLiteral("north"), QStringLiteral("North Shop"));
        server->addShare(QStringLiteral("south"), QStringLiteral("South Shop"));
        server->addStore(QStringLiteral("north"), 10, QStringLiteral("Cut"));
        server->addStore(QStringLiteral("north"), 11, QStringLiteral("Sew"));
        server->addStore(QStringLiteral("south"), 20, QStringLiteral("Main"));
        // A store is addressed by share and number, so north.10 is Cut. It receives three works,
        // Sew stays empty, and Coat is alone in south.20.
        addWork(QStringLiteral("w1"), QStringLiteral("north.10"), QStringLiteral("Shirt"), QStringLiteral("P"), "{\"pieces\": 3}");
        addWork(QStringLiteral("w2"), QStringLiteral("north.10"), QStringLiteral("Shirt marker"), QStringLiteral("M"), "{\"m\": 1}");
        addWork(QStringLiteral("w3"), QStringLiteral("north.10"), QStringLiteral("Blank"), QStringLiteral("P"), "");
        addWork(QStringLiteral("s1"), QStringLiteral("south.20"), QStringLiteral("Coat"), QStringLiteral("P"), "{\"c\": 2}");
        setShareServer(server->address());

        ZanSystem::ConnectorImpl::setInstance(nullptr);
        shareConnector = std::make_unique<ZanSystem::ShareConnector>();
        ZanSystem::ConnectorImpl::setInstance(shareConnector.get());
        // Messages and questions both arrive here. `confirm` is read at the moment of the call, so
        // a test can change it between questions. The text is inserted last, which keeps a percent
        // sign in it from being taken for a placeholder.
        ZanSystem::ZanCoreApplication::setDisplayObserver(
            [this](ZanSystem::ZanCoreApplication::DisplayKind kind, const QString& text) {
                shown << QStringLiteral("%1 %2").arg(int(kind)).arg(text);
                return confirm;
            });
        ZanSystem::ZanCoreApplication::setCurrentApp(0);
        // Messages and questions go to the observer above.
        ZanSystem::ZanCoreApplication::setMessageBoxesSuppressed(true);
        ZanSystem::PasswordInput::setDevice(&input);
    }
    void TearDown() override
    {
        // The input device, the observer that captures `this` and the connector instance are
        // replaced first. Only then is the connector destroyed, and the server after it, so the
        // connector still has its server while it shuts down.
        ZanSystem::PasswordInput::setDevice(nullptr);
        ZanSystem::ZanCoreApplication::setDisplayObserver(nullptr);
        ZanSystem::ZanCoreApplication::setCurrentApp(0);
        ZanSystem::ConnectorImpl::setInstance(&connector);
        shareConnector.reset();
        server.reset();
        // Removes the entry kept for the organisation as a whole, which the clear() for "dezerid"
        // below does not reach.
        setShareServer(QString());
        // This also erases a sign-in record left by writeRecord, so the next test starts without
        // one.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(), QString()).clear();
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("personal"), QStringLiteral("dezerid")).clear();
        FrameworkTest::TearDown();
    }

    // The owner is entered as last modifier too, so a row names one user twice. Tests that count
    // user look-ups depend on this.
    void addWork(const QString& uuid, const QString& store, const QString& name, const QString& type,
                 const QByteArray& data, int owner = 1)
    {
        ShareTableServer::Work w;
        w.uuid = uuid;
        w.store = store;
        w.name = name;
        w.type = type;
        w.owner = owner;
        w.modifiedBy = owner;
        w.created = QStringLiteral("2026-01-02 03:04:05");
        w.modified = QStringLiteral("2026-06-07 08:09:10");
        w.data = QString::fromUtf8(data);
        server->addWork(w);
    }

    static void setShareServer(const QString& address)
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("personal"));
        if (address.isEmpty())
            settings.remove(QStringLiteral("share/server"));
        else
            settings.setValue(QStringLiteral("share/server"), address);
    }

    void setInput(const QByteArray& text)
    {
        // QBuffer::setData() does nothing while the buffer is open, hence the close. Reopening
        // starts at the first byte, and PasswordInput already points to this buffer, so it needs
        // no new registration.
        input.close();
        input.setData(text);
        input.open(QIODevice::ReadOnly);
    }

    // The program session signed in as ann to "north".
    void signInSession(const QString& share = QStringLiteral("north"))
    {
        // A failure leaves only this helper; a caller that cannot continue without a session has
        // to check HasFatalFailure() itself.
        ASSERT_TRUE(shareConnector->login(QStringLiteral("ann"), QStringLiteral("pw"), share));
    }

    std::unique_ptr<ShareTableServer> server;
    std::unique_ptr<ZanSystem::ShareConnector> shareConnector;
    // Holds one "kind text" entry for each message or question, in order of arrival.
    QStringList shown;
    // With false, questions are answered no until a test sets it.
    bool confirm = false;
    QBuffer input;
};

} // namespace ZanTest
