/*
 * Tests sign-in at program start and through the dialog, against a share server that the fixture
 * runs. A test typically writes the stored record of an earlier sign-in, hands start items and
 * standard input to a main window, and compares the returned flag, the work's name, the dialogs
 * and the record afterwards. Dialogs block, so an answering object has to exist before the call
 * that may show one. Connector and server live on across the cases of a test, which is why the
 * loops log out and reset state on each pass.
 */
#include "ShareFixture.h"
#include "Pictures.h"

#include <QFileInfo>
#include <QToolTip>
#include "service/SymResponse.h"

using namespace ZanSystem;
using namespace ZanTest;

namespace {

class SignInTest : public ShareTest
{
protected:
    // The "work=" item has to stay at index 1, since a later test replaces it by position. The
    // "password" item carries no value: it asks for the password on standard input, so a test that
    // uses it also calls setInput().
    QStringList items(bool withPassword = false, const QString& user = QStringLiteral("ann")) const
    {
        QStringList args{QStringLiteral("user=") + user, QStringLiteral("work=w1"), QStringLiteral("sharename=north")};
        if (withPassword)
            args << QStringLiteral("password");
        return args;
    }
};

// One stored record with a start password and the outcome expected. A dialog is cancelled here, so
// every row with a dialog also expects a failure.
struct RecordCase {
    const char* name;
    const char* storedUser;
    QByteArray storedPassword;
    qint64 offset;       // s from now; INT64_MIN for a null time
    bool otherKey;
    QByteArray startPassword; // with the "password" item when not empty
    bool dialog;         // the dialog comes up (and is cancelled)
    bool result;
};

// Tested for before the seconds are added, so it never enters the date arithmetic and gives a null
// time instead.
const qint64 kNull = std::numeric_limits<qint64>::min();

} // namespace

// The record signs in without a dialog when its user matches exactly, its time is near enough to
// now, its password can be deciphered and the server accepts it. The rows lie on both sides of
// these limits: 23 h ahead passes, 25 h back does not, and "Ann" is not "ann". A start password
// goes before the record, so bob's record does not matter there.
TEST_F(SignInTest, StoredRecordDecidesTheAutomaticAttempt)
{
    const RecordCase cases[] = {
        {"23 h ahead", "ann", "pw", 23 * 3600, false, "", false, true},
        {"25 h back", "ann", "pw", -25 * 3600, false, "", true, false},
        {"user in other case", "Ann", "pw", 0, false, "", true, false},
        {"failed state", "ann", "", kNull, false, "", true, false},
        {"Latin-1 record", "ann", QByteArray("p\xe4"), 0, false, "", false, true},
        {"other key", "ann", "pw", 0, true, "", true, false},
        {"start password, record of another user", "bob", "bp", 0, false, "pw", false, true},
        {"wrong start password", "bob", "bp", 0, false, "nope", true, false},
    };
    // Another "ann" under an id of her own, whose password is the Latin-1 reading of the bytes in
    // the "Latin-1 record" row. Those bytes are not valid UTF-8, so the row passes if the client
    // falls back to Latin-1.
    server->addUser(3, QStringLiteral("ann"), QString::fromLatin1("p\xe4"), {QStringLiteral("north")});
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QDateTime time = c.offset == kNull ? QDateTime() : QDateTime::currentDateTime().addSecs(c.offset);
        const QByteArray key = c.otherKey ? QByteArray(64, 'A') : kDefaultRecordKey;
        writeRecord(QString::fromLatin1(c.storedUser), c.storedPassword, time, server->address(), key);
        // Set on each pass, so that no case depends on the input of an earlier one; without a
        // start password it is a bare line end.
        setInput(c.startPassword + "\n");
        QString shownUser;
        QString shownPassword;
        // The fields are read while the dialog runs, as signIn() gives no access to it afterwards.
        SignInAnswer answer([&](SignInDlg* dialog) {
            shownUser = dialog->findChild<QLineEdit*>(QStringLiteral("userULiEd"))->text();
            shownPassword = dialog->findChild<QLineEdit*>(QStringLiteral("passULiEd"))->text();
            dialog->reject();
        });
        TestMainWindow window;
        // A value that signIn() must replace: with "w1" from the "work=" item on success, with an
        // empty text on failure.
        QString work = QStringLiteral("stale");
        EXPECT_EQ(window.signIn(items(!c.startPassword.isEmpty()), work), c.result);
        EXPECT_EQ(work, c.result ? QStringLiteral("w1") : QString());
        EXPECT_EQ(answer.dialogs(), c.dialog ? 1 : 0);
        // The dialog offers the user of the start items, not the record's, and leaves the password
        // empty: with "Ann" stored it still shows "ann".
        if (c.dialog) {
            EXPECT_EQ(shownUser, QStringLiteral("ann"));
            EXPECT_EQ(shownPassword, QString());
        }
        std::unique_ptr<QSettings> record(openRecord());
        // A start password leaves the record alone.
        if (!c.startPassword.isEmpty()) {
            EXPECT_EQ(record->value(QStringLiteral("user_name")).toString(), QStringLiteral("bob"));
        }
        // The rows share one connector; a session kept from this one could hide a login missing in
        // the next.
        shareConnector->service()->logout();
    }
}

// A record that signs in is renewed: it gets the present time, so the limit on its age runs anew
// from here.
TEST_F(SignInTest, AutomaticSuccessMovesTheTimeAndRewritesThePassword)
{
    // 20 h is still young enough to sign in, yet 72000 s is far beyond the 60 s allowed below, so
    // a time left as it was would fail the check.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-20 * 3600);
    writeRecord(QStringLiteral("ann"), "pw", old, server->address());
    TestMainWindow window;
    QString work;
    ASSERT_TRUE(window.signIn(items(), work));
    std::unique_ptr<QSettings> record(openRecord());
    EXPECT_LT(qAbs(record->value(QStringLiteral("datetime")).toDateTime().secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_EQ(storedPassword(), QByteArray("pw"));
    EXPECT_EQ(record->value(QStringLiteral("server")).toString(), server->address());
    // The record's file holds a password: its owner alone reads it.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther;
    EXPECT_FALSE(QFileInfo(record->fileName()).permissions() & others);
    // The session keeps its token for the work's fetch; the credentials are the program's.
    EXPECT_FALSE(shareConnector->service()->token().isEmpty());
    EXPECT_EQ(shareConnector->authInfo().domain, QStringLiteral("north"));
    // The server notes a request that arrives before a key is agreed; neither the login nor any
    // other request may be one.
    EXPECT_FALSE(server->sawPlainFrame());
}

// Three runs that build on each other's record, so their order matters: a refusal leaves the
// failed state, a sign-in through the dialog replaces it, and the last run signs in from the new
// record.
TEST_F(SignInTest, DialogSignInWritesTheRecordAndARefusalTheFailedState)
{
    {
        SignInAnswer answer([](SignInDlg* dialog) { answerSignIn(dialog, QStringLiteral("ann"), QStringLiteral("bad")); });
        TestMainWindow window;
        QString work;
        EXPECT_FALSE(window.signIn(items(), work));
        EXPECT_EQ(answer.dialogs(), 1); // no retry
        // The refusal is the service's own notice.
        EXPECT_EQ(answer.notices(), QStringList{QStringLiteral("Network Error")});
        // The failed state is the user name with a null time and an empty password, the same
        // record that the "failed state" row of the first test starts from.
        std::unique_ptr<QSettings> record(openRecord());
        EXPECT_EQ(record->value(QStringLiteral("user_name")).toString(), QStringLiteral("ann"));
        EXPECT_FALSE(record->value(QStringLiteral("datetime")).toDateTime().isValid());
        EXPECT_TRUE(storedPassword().isEmpty());
    }
    {
        // Non-Latin-1 passwords are kept as UTF-8 and work next time.
        const QString password = QString::fromUtf8("\xe5\xaf\x86pw");
        server->addUser(4, QStringLiteral("ann"), password, {QStringLiteral("north")});
        // Two spaces are typed before the password. The server compares the whole text, so the
        // login succeeds because the client drops them, and the stored bytes must lack them too.
        ModalAnswer answer([&](QWidget* modal) { answerSignIn(modal, QStringLiteral("ann"), QStringLiteral("  ") + password); });
        TestMainWindow window;
        QString work;
        EXPECT_TRUE(window.signIn(items(), work));
        EXPECT_EQ(storedPassword(), password.toUtf8());
        shareConnector->service()->logout();
    }
    {
        // Empty texts could not sign in, so success with no modal widget counted shows that the
        // record did it.
        ModalAnswer answer([](QWidget* modal) { answerSignIn(modal, QString(), QString()); });
        TestMainWindow window;
        QString work;
        EXPECT_TRUE(window.signIn(items(), work));
        EXPECT_EQ(answer.count(), 0);
    }
}

TEST_F(SignInTest, AStoredPasswordGoesOnlyToItsOwnServer)
{
    // The record is fresh and complete, so the foreign address is what keeps it from being used.
    // Its password must not reach the fixture's server, and one modal widget comes up instead.
    writeRecord(QStringLiteral("ann"), "pw", QDateTime::currentDateTime(), QStringLiteral("elsewhere:9688"));
    ModalAnswer answer([](QWidget* modal) { answerSignIn(modal, QString(), QString()); });
    TestMainWindow window;
    QString work;
    EXPECT_FALSE(window.signIn(items(), work));
    EXPECT_EQ(answer.count(), 1);
    EXPECT_EQ(server->count(QStringLiteral("login")), 0);
}

// The address is read from the dialog's server field, which is hidden but filled. A host without a
// colon gets the port 9688 appended; with a colon the text stays as given, even when nothing
// follows it. Without a "url" item the address is that of the fixture's server.
TEST_F(SignInTest, ServerAddressFromTheUrlItem)
{
    struct Case { QString url; QString expected; };
    const Case cases[] = {
        {QStringLiteral("url=shop.invalid"), QStringLiteral("shop.invalid:9688")},
        {QStringLiteral("url=shop.invalid:"), QStringLiteral("shop.invalid:")},
        {QStringLiteral("url=shop.invalid:77"), QStringLiteral("shop.invalid:77")},
        {QString(), server->address()},
        // Items are one per argument: a value cannot add a "url".
        {QStringLiteral("sharename=north&url=evil.invalid#"), server->address()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        QString address;
        SignInAnswer answer([&](SignInDlg* dialog) {
            address = dialog->findChild<QLineEdit*>(QStringLiteral("srvULiEd"))->text();
            dialog->reject();
        });
        QStringList args = items(false, QStringLiteral("nobody"));
        if (!c.url.isEmpty())
            args << c.url;
        TestMainWindow window;
        QString work;
        EXPECT_FALSE(window.signIn(args, work));
        EXPECT_EQ(address, c.expected);
    }
}

TEST_F(SignInTest, NoItemsOrAnUnreachableServerEndsWithoutADialog)
{
    TestMainWindow window;
    QString work;
    // No answering object exists yet: a dialog shown here would block the test.
    EXPECT_FALSE(window.signIn(QStringList(), work));
    // The record names the same server as the "url" item, as otherwise its password would not be
    // tried and the dialog would come up.
    writeRecord(QStringLiteral("ann"), "pw", QDateTime::currentDateTime(), QStringLiteral("127.0.0.1:1"));
    SignInAnswer answer([](SignInDlg* dialog) { dialog->reject(); });
    EXPECT_FALSE(window.signIn(items() << QStringLiteral("url=127.0.0.1:1"), work));
    EXPECT_EQ(answer.dialogs(), 0);
    EXPECT_EQ(answer.notices(), QStringList{QStringLiteral("Network Error")});
    std::unique_ptr<QSettings> record(openRecord());
    // A failed connection says nothing about the password, so it stays stored, whereas a refusal
    // by the server empties it.
    EXPECT_EQ(storedPassword(), QByteArray("pw"));
}

// Of the input the first line counts, without its carriage return, so the password is "pw". The
// server lists logins that succeeded, and the one entry shows that this password was taken.
TEST_F(SignInTest, StartPasswordComesFromStandardInputOnly)
{
    // The value of the "password" item is never used.
    setInput("pw\r\nrest");
    TestMainWindow window;
    QString work;
    EXPECT_TRUE(window.signIn(items() << QStringLiteral("password=wrong"), work));
    EXPECT_EQ(server->loginsOf(QStringLiteral("ann")), QStringList{QStringLiteral("north")});
}

TEST_F(SignInTest, ProgramStartedOnASharedWorkOpensIt)
{
    // Whole replies, and replies in pieces of a few bytes.
    for (const int piece : {0, 7}) {
        SCOPED_TRACE(piece);
        server->setReplyPieceSize(piece);
        // Each run is a program of its own: no session is left from the last.
        shareConnector->logout();
        // The mark sits in an object shared by the whole program, so each simulated start has to
        // clear it.
        Performance::instance()->clearStartUpMarkForTests();
        setInput("pw\n");
        TestMainWindow window;
        window.startUp(items(true));
        // last() may not be called on an empty list, hence a fatal check first.
        ASSERT_FALSE(window.calls.isEmpty());
        EXPECT_EQ(window.calls.last(), QStringLiteral("openShare Shirt|{workdata: \"{\\\"pieces\\\": 3}\", workname: \"Shirt\", }|w1|north"));
    }
    // Pieces are counted while a piece size is set. The 58-byte reply with the work alone makes 9
    // pieces of at most 7 bytes; the other replies add the rest.
    EXPECT_GT(server->replyPieces(), 10);
}

TEST_F(SignInTest, AWorkThatCannotBeHadAtStartIsShownAndTheWindowStays)
{
    // An empty getReply leaves the server to answer from its tables. A canned one stays in force
    // for later "get" requests, so the row that sets it comes last.
    struct Case { const char* name; QString work; QByteArray getReply; QString shown; };
    const Case cases[] = {
        {"refused", QStringLiteral("w-404"), QByteArray(), QStringLiteral("0 The work w-404 cannot be opened: no such work")},
        {"unreadable", QStringLiteral("w1"), "zan:///?", QStringLiteral("0 The work w1 cannot be opened: illegal value")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.getReply.isEmpty())
            server->setReply(QStringLiteral("get"), c.getReply);
        shareConnector->logout();
        Performance::instance()->clearStartUpMarkForTests();
        shown.clear();
        setInput("pw\n");
        TestMainWindow window;
        QStringList args = items(true);
        args[1] = QStringLiteral("work=") + c.work;
        EXPECT_NO_THROW(window.startUp(args));
        // Nothing is opened, but the window is initialized once, and start-up still counts as
        // finished below.
        EXPECT_EQ(window.calls, QStringList{QStringLiteral("reInitialization")});
        EXPECT_EQ(shown.join(QLatin1Char('\n')).toStdString(), c.shown.toStdString());
        EXPECT_TRUE(Performance::instance()->startUpMarked());
    }
}

// accept() has to keep the dialog open when the user name or the password is missing, point to the
// field with a tool tip and leave the result at Rejected. A password of blanks counts as missing.
TEST_F(SignInTest, DialogFieldsAreCheckedBeforeOk)
{
    struct Case { QString user; QString password; QString field; QString tip; };
    const Case cases[] = {
        {QString(), QStringLiteral("pw"), QStringLiteral("userULiEd"), QStringLiteral("Please Enter User Name")},
        {QStringLiteral("ann"), QStringLiteral("   "), QStringLiteral("passULiEd"), QStringLiteral("Please Enter Password")},
    };
    for (const Case& c : cases) {
        SignInDlg dialog(nullptr);
        dialog.setUsername(c.user);
        dialog.setPassword(c.password);
        dialog.show();
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
        EXPECT_EQ(QToolTip::text(), c.tip);
        // When no widget has the focus, as when the window system does not activate the dialog,
        // the field cannot be expected to have it.
        EXPECT_TRUE(dialog.findChild<QLineEdit*>(c.field)->hasFocus() || !QApplication::focusWidget());
    }
    SignInDlg dialog(nullptr);
    EXPECT_EQ(dialog.size(), QSize(352, 124));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sign In"));
    EXPECT_GT(ZanTest::visiblePixels(dialog.windowIcon().pixmap(24, 24).toImage()), 0);
    dialog.setUsername(QStringLiteral("  ann "));
    EXPECT_EQ(dialog.username(), QStringLiteral("ann"));
    // isHidden() tells what was hidden explicitly; isVisible() would be false for every child of a
    // dialog that was never shown.
    EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("buttonSignUp"))->isHidden());
    EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("srvULiEd"))->isHidden());
    SignInDlg list(nullptr);
    // In place before the names are set. The text is then a list with one name a line, of which
    // the first is chosen, and the sign-up button is no longer hidden.
    list.setProperty("locale_share", true);
    list.setUsername(QStringLiteral("cy\nann"));
    EXPECT_EQ(list.username(), QStringLiteral("cy"));
    EXPECT_FALSE(list.findChild<QPushButton*>(QStringLiteral("buttonSignUp"))->isHidden());
}

TEST_F(SignInTest, TheStoredPasswordKeyIsADeploymentSetting)
{
    const QByteArray deployed(64, 'K');
    writeRecord(QStringLiteral("ann"), "pw", QDateTime::currentDateTime(), server->address(), deployed);
    struct Case { QByteArray environment; bool automatic; };
    // Not a key of 64 Base64 characters: the default stays.
    const Case cases[] = {{deployed, true}, {"short", false}};
    for (const Case& c : cases) {
        // The environment changes between two sign-ins of one process, so the key has to be looked
        // up anew each time. The record was written under the deployed key: with "short" the
        // default key is used, cannot read it, and the dialog comes up.
        qputenv("ZAN_SHARE_KEY", c.environment);
        SignInAnswer answer([](SignInDlg* dialog) { dialog->reject(); });
        TestMainWindow window;
        QString work;
        EXPECT_EQ(window.signIn(items(), work), c.automatic);
        EXPECT_EQ(answer.dialogs(), c.automatic ? 0 : 1);
        shareConnector->service()->logout();
    }
    // The environment belongs to the whole process, so a key left here would reach later tests.
    qunsetenv("ZAN_SHARE_KEY");
}
