/*
 * Runs the open-share action of a main window against the fixture's test server and checks what
 * the window was asked to open, which messages were shown and what the server saw. A test sets up
 * the session, installs a ModalAnswer and then calls onOpenShare; the answer has to be in place
 * first because the dialogs block until they are closed. With no document open the work goes to
 * this window, otherwise a new instance is started, for which a recorder program stands in. URL
 * handlers, the recorder and its environment variable are process-wide, so the tests that set them
 * also reset them.
 */
#include "ShareFixture.h"

#include "service/InstanceStarter.h"
#include "service/OpenShareDialog.h"
#include "service/ShareOpen.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <boost/make_shared.hpp>

#include <fcntl.h>
#include <unistd.h>

using namespace ZanSystem;
using namespace ZanTest;

namespace {

// Catches the web pages the action opens.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Collects over the whole test, so its length also shows that no page was opened twice.
    QList<QUrl> urls;
public slots:
    // Has to remain a slot of this name, since setUrlHandler finds it through the string "open".
    void open(const QUrl& url) { urls << url; }
};

// Picks the work `name` in the open-share dialog (in the share shown as
// `share`) and presses Open; answers a new-marker dialog with `marker`.
void pickWork(QWidget* modal, const QString& share, const QString& name, const QString& marker = QString())
{
    // The field "editName" marks the new-marker dialog. Inside this block `name` is that field and
    // hides the parameter; the text entered is `marker`.
    if (auto* name = modal->findChild<QLineEdit*>(QStringLiteral("editName"))) {
        name->setText(marker);
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return;
    }
    auto* dialog = qobject_cast<OpenShareDialog*>(modal);
    // An unexpected dialog is closed, since the action would otherwise wait for it without end.
    if (!dialog) {
        modal->close();
        return;
    }
    // The dialog may be handed in again before the queued accept has run; the property keeps it
    // from being accepted twice.
    if (dialog->property("picked").toBool())
        return;
    dialog->setProperty("picked", true);
    auto* shares = dialog->findChild<QListWidget*>(QStringLiteral("listShare"));
    const QList<QListWidgetItem*> found = shares->findItems(share, Qt::MatchExactly);
    // A share that is not listed leaves the current one selected.
    if (!found.isEmpty())
        shares->setCurrentItem(found.first());
    auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("tableWork"));
    // Rows are read after the share is chosen, because the works listed depend on it. Without a
    // match the selection stays as it was and the dialog is still accepted.
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == name)
            table->selectRow(row);
    // Later: a new-marker dialog then opens outside this answer.
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
}

class OpenShareActionTest : public ShareTest
{
protected:
    // With a document open the action starts a new instance instead of using this window.
    void openDocument(TestMainWindow& window)
    {
        window.createSubWindow(new TestMdiChild(boost::make_shared<Document>()));
    }
    // The list is stored under the application "dezerid" of the organization, not in the
    // organization-wide settings that hold the share addresses. The temporary QSettings writes it
    // when it is destroyed.
    void setRecent(const QStringList& users)
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("personal"), QStringLiteral("dezerid"))
            .setValue(QStringLiteral("shareuser"), users);
    }
};

} // namespace

TEST_F(OpenShareActionTest, RecentUsersNewestFirstUniqueAtMostFive)
{
    struct Case { QStringList before; QString user; QStringList after; };
    const QStringList start{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")};
    // "A" is already listed and moves to the front, so nothing drops out. "F" is new and pushes
    // out the fifth entry, "E". The comparison respects case, so "a" counts as new beside "A" and
    // also costs "E" its place.
    const Case cases[] = {
        {start, QStringLiteral("A"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")}},
        {start, QStringLiteral("F"), {QStringLiteral("F"), QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}},
        {start, QStringLiteral("a"), {QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}},
    };
    for (const Case& c : cases) {
        setRecent(c.before);
        // Empty credentials make the action show the sign-in dialog, the place where the newest
        // user is offered.
        shareConnector->setAuthInfo(AuthInfo());
        QString offered;
        ModalAnswer answer([&](QWidget* modal) {
            // Read before answerSignIn overwrites the field with the user of the case.
            offered = modal->findChild<QLineEdit*>(QStringLiteral("userULiEd"))->text();
            answerSignIn(modal, c.user, QStringLiteral("x"));
        });
        TestMainWindow window;
        window.onOpenShare();
        EXPECT_EQ(offered, c.before.first());
        EXPECT_EQ(ShareOpen::recentUsers(), c.after);
    }
}

TEST_F(OpenShareActionTest, NoSharesClearsTheSessionAndMayOpenTheLoginPage)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("personal"))
        .setValue(QStringLiteral("share/web"), QStringLiteral("https://share.invalid"));
    // The first round declines the question and the second accepts it. Both clear the session, but
    // the second alone opens a page, which is why one URL is expected after the loop.
    for (bool goOn : {false, true}) {
        confirm = goOn;
        AuthInfo stranger;
        stranger.user = QStringLiteral("zed");
        stranger.domain = QStringLiteral("north");
        shareConnector->setAuthInfo(stranger);
        // Closes whatever opens, so the action cannot hang; the count shows that nothing did.
        ModalAnswer answer([](QWidget* modal) { modal->close(); });
        TestMainWindow window;
        window.onOpenShare();
        EXPECT_EQ(answer.count(), 0); // credentials were set: no sign-in dialog
        EXPECT_EQ(shown.last(), QStringLiteral("2 No variable share found. Please check whether the account has expired."));
        EXPECT_TRUE(shareConnector->authInfo().user.isEmpty());
        EXPECT_TRUE(shareConnector->authInfo().domain.isEmpty());
    }
    // The page is the configured web address with "/login" added.
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://share.invalid/login"))});
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("personal")).remove(QStringLiteral("share/web"));
    // The catcher is local to this test, so the handler must not outlive it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST_F(OpenShareActionTest, PickedWorkOpensHere)
{
    struct Case { QString share; QString work; QString call; };
    // The recorded call tells how the work was taken: openShare carries its name, data, id and
    // share, while newFile carries name, id and share, with nothing behind the last bar as no
    // pattern is involved.
    const Case cases[] = {
        {QStringLiteral("North Shop"), QStringLiteral("Shirt"),
         QStringLiteral("openShare Shirt|{workdata: \"{\\\"pieces\\\": 3}\", workname: \"Shirt\", }|w1|north")},
        {QStringLiteral("North Shop"), QStringLiteral("Blank"), QStringLiteral("newFile Blank|w3|north|")},
        // Another share than the session's: logged out and in again there.
        {QStringLiteral("South Shop"), QStringLiteral("Coat"),
         QStringLiteral("openShare Coat|{workdata: \"{\\\"c\\\": 2}\", workname: \"Coat\", }|s1|south")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work.toStdString());
        // Starts each case from a fresh session, since opening a work of another share moves the
        // session there.
        shareConnector->logout();
        signInSession();
        ModalAnswer answer([&](QWidget* modal) { pickWork(modal, c.share, c.work); }, true);
        TestMainWindow window;
        window.onOpenShare();
        ASSERT_FALSE(window.calls.isEmpty());
        EXPECT_EQ(window.calls.last(), c.call);
    }
    EXPECT_EQ(server->loginsOf(QStringLiteral("ann")).last(), QStringLiteral("south"));
    // The program's own session follows the picked work, not just the dialog's.
    EXPECT_EQ(shareConnector->authInfo().domain, QStringLiteral("south"));
}

TEST_F(OpenShareActionTest, ASessionWithoutATokenLogsInAndLoadsTheShareSettings)
{
    int loads = 0;
    setShareSettingsLoader([&]() { ++loads; });
    setShareProgram(true);
    AuthInfo session;
    session.user = QStringLiteral("ann");
    session.password = QStringLiteral("pw");
    // Sets the credentials without logging in, so there is no token and the action must do the
    // login itself.
    shareConnector->setAuthInfo(session);
    ModalAnswer answer([&](QWidget* modal) { pickWork(modal, QStringLiteral("North Shop"), QStringLiteral("Shirt")); }, true);
    TestMainWindow window;
    window.onOpenShare();
    // The loader holds a reference to the local `loads`. It is removed before the first ASSERT,
    // which could leave the test early.
    setShareProgram(false);
    setShareSettingsLoader(nullptr);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(answer.count(), 1); // the open-share dialog only: the credentials were there
    ASSERT_FALSE(window.calls.isEmpty());
    EXPECT_TRUE(window.calls.last().startsWith(QStringLiteral("openShare Shirt|")));
}

// With a document open the marker program lists pattern works disabled, so a
// marker is made from a pattern with no document open.
TEST_F(OpenShareActionTest, MarkerFromAPatternIsMadeInThisWindow)
{
    ZanCoreApplication::setCurrentApp(2);
    signInSession();
    TestMainWindow window;
    // One answer serves two dialogs in turn: it picks the work first and then names the marker in
    // the dialog that follows.
    ModalAnswer answer([&](QWidget* modal) { pickWork(modal, QStringLiteral("North Shop"), QStringLiteral("Shirt"),
                                                      QStringLiteral("Lay 1")); }, true);
    window.onOpenShare();
    ASSERT_FALSE(window.calls.isEmpty());
    // The start holds the name entered and the end the share and the id of the pattern, w1. The
    // part between them is not fixed, so it is not compared.
    EXPECT_TRUE(window.calls.last().startsWith(QStringLiteral("newFile Lay 1|new")));
    EXPECT_TRUE(window.calls.last().endsWith(QStringLiteral("|north|w1")));
}

TEST_F(OpenShareActionTest, UnparsableWorkOpensNothing)
{
    signInSession();
    // The reply breaks off before the value, so the work is fetched but cannot be parsed.
    server->setReply(QStringLiteral("get"), "zan:///?{workname: ");
    ModalAnswer answer([&](QWidget* modal) { pickWork(modal, QStringLiteral("North Shop"), QStringLiteral("Shirt")); }, true);
    TestMainWindow window;
    window.onOpenShare();
    EXPECT_TRUE(window.calls.isEmpty());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().startsWith(QStringLiteral("0 ")));
}

TEST_F(OpenShareActionTest, WithADocumentOpenANewInstanceGetsThePasswordOnItsInputOnly)
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("started"));
    // The started program inherits the environment and learns from this variable where to write
    // its record, so it must be set before the start.
    qputenv("ZAN_RECORDER_OUT", record.toLocal8Bit());
    InstanceStarter::setProgram(QStringLiteral(ZAN_FAKE_RECORDER));
    signInSession();
    TestMainWindow window;
    openDocument(window);
    ModalAnswer answer([&](QWidget* modal) { pickWork(modal, QStringLiteral("North Shop"), QStringLiteral("Shirt")); }, true);
    window.onOpenShare();
    EXPECT_TRUE(window.calls.isEmpty());
    // The recorder is a separate process and writes after onOpenShare has returned, hence the wait
    // of up to 10 seconds.
    ASSERT_TRUE(waitFor([&]() { return QFile::exists(record); }, 10000));
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The argument "password" only announces that one follows; its value appears in the stdin line
    // and nowhere among the arguments, which other processes could list.
    EXPECT_EQ(file.readAll(), QByteArray("work=w1\nuser=ann\nsharename=north\npassword\nstdin:pw\n"));
    InstanceStarter::setProgram(QString());
    qunsetenv("ZAN_RECORDER_OUT");

    QString error;
    // A program that does not exist must be reported by the result and the error text.
    EXPECT_FALSE(InstanceStarter::start(dir.filePath(QStringLiteral("missing")), {}, "pw\n", error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(OpenShareActionTest, TheNewInstanceInheritsNoDescriptorButItsInput)
{
    // Sockets (the share connection's among them) are opened without close-on-exec.
    const int inherited = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(inherited, 0);
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("started"));
    qputenv("ZAN_RECORDER_OUT", record.toLocal8Bit());
    QString error;
    const bool started = InstanceStarter::start(QStringLiteral(ZAN_FAKE_RECORDER), {QStringLiteral("password")},
                                                "pw\n", error);
    // Undone before the ASSERT below, which would leave the test on failure.
    qunsetenv("ZAN_RECORDER_OUT");
    ::close(inherited);
    ASSERT_TRUE(started) << error.toStdString();
    ASSERT_TRUE(waitFor([&]() { return QFile::exists(record); }, 10000));
    QFile fds(record + QStringLiteral(".fds"));
    ASSERT_TRUE(fds.open(QIODevice::ReadOnly));
    // An empty list means that the recorder found none to report, so the descriptor opened above
    // did not reach it.
    EXPECT_EQ(fds.readAll(), QByteArray());
}

TEST_F(OpenShareActionTest, ValuesWithControlCharactersStartNothing)
{
    // The user is known to the server and logs in normally, so what stops the start is the tab in
    // the name and not a failed login.
    server->addUser(5, QStringLiteral("tab\tuser"), QStringLiteral("pw"), {QStringLiteral("north")});
    ASSERT_TRUE(shareConnector->login(QStringLiteral("tab\tuser"), QStringLiteral("pw"), QStringLiteral("north")));
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("started"));
    qputenv("ZAN_RECORDER_OUT", record.toLocal8Bit());
    InstanceStarter::setProgram(QStringLiteral(ZAN_FAKE_RECORDER));
    TestMainWindow window;
    // Needed to reach the path that starts an instance, where the user name would become an
    // argument.
    openDocument(window);
    ModalAnswer answer([&](QWidget* modal) { pickWork(modal, QStringLiteral("North Shop"), QStringLiteral("Shirt")); }, true);
    window.onOpenShare();
    InstanceStarter::setProgram(QString());
    qunsetenv("ZAN_RECORDER_OUT");
    ASSERT_FALSE(shown.isEmpty());
    // The refusal is reported as a message, and the recorder leaves no file.
    EXPECT_TRUE(shown.last().startsWith(QStringLiteral("0 ")));
    EXPECT_FALSE(QFile::exists(record));
}

TEST_F(OpenShareActionTest, SignUpOpensTheConfiguredPageOnly)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    SignInDlg dialog(nullptr);
    dialog.setProperty("locale_share", true);
    dialog.setUsername(QString());
    auto* signUp = dialog.findChild<QPushButton*>(QStringLiteral("buttonSignUp"));
    signUp->click();
    // Without the setting a click opens nothing; there is no built-in page to fall back on.
    EXPECT_TRUE(catcher.urls.isEmpty());
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("personal"))
        .setValue(QStringLiteral("share/signup"), QStringLiteral("https://share.invalid/join"));
    // The same dialog is clicked again, so the setting must be read at the click and not when the
    // dialog is built.
    signUp->click();
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://share.invalid/join"))});
    // Removes the whole "share" group, "share/signup" included.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("personal")).remove(QStringLiteral("share"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST_F(OpenShareActionTest, ALongPutGoesInPiecesAndLongRepliesComeInPieces)
{
    // Set before signing in, so the replies to the login are cut into pieces as well.
    server->setReplyPieceSize(16);
    signInSession();
    // Over 2 MiB of request text once encoded, so it travels in pieces.
    QByteArray content(3 * 1024 * 1024, Qt::Uninitialized);
    // Without qint64 the product would overflow a 32-bit int once i passes 271181; at the end it
    // is about 24.9 thousand million. As 7919 leaves 15 modulo 26, the text runs a, p, e and on
    // through the whole alphabet, so pieces joined in the wrong order are noticed.
    for (int i = 0; i < content.size(); ++i)
        content[i] = char('a' + (qint64(i) * 7919) % 26);
    EXPECT_TRUE(shareConnector->put(QStringLiteral("w1"), content, "png", {}, {}, {}, {}, {}, {}));
    EXPECT_GE(server->requestPieces(), 2);
    EXPECT_EQ(server->work(QStringLiteral("w1")).data.toUtf8(), content);

    // The count already includes the replies to the sign-in and the put, so the growth from here
    // is what belongs to the action.
    const int before = server->replyPieces();
    ModalAnswer answer([&](QWidget* modal) { pickWork(modal, QStringLiteral("North Shop"), QStringLiteral("Blank")); }, true);
    TestMainWindow window;
    window.onOpenShare();
    ASSERT_FALSE(window.calls.isEmpty());
    EXPECT_EQ(window.calls.last(), QStringLiteral("newFile Blank|w3|north|"));
    EXPECT_GT(server->replyPieces() - before, 20);
}

TEST_F(OpenShareActionTest, AServerThatClosedTheConnectionIsConnectedAgain)
{
    signInSession();
    // Proves that the connection was up and in use before the server closes it.
    ASSERT_TRUE(shareConnector->get(QStringLiteral("w3")).first);
    server->closeConnections();
    // Seen as closed, not as an idle link to be used again.
    ASSERT_TRUE(ZanTest::waitFor([&] { return !shareConnector->service()->isConnected(); }));
    ModalAnswer answer([&](QWidget* modal) { pickWork(modal, QStringLiteral("North Shop"), QStringLiteral("Blank")); }, true);
    TestMainWindow window;
    window.onOpenShare();
    ASSERT_FALSE(window.calls.isEmpty());
    EXPECT_EQ(window.calls.last(), QStringLiteral("newFile Blank|w3|north|"));
    // Connecting again must go unnoticed by the user: the work opens, no message appears and the
    // credentials stay.
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
    EXPECT_EQ(shareConnector->authInfo().user, QStringLiteral("ann"));
}

TEST_F(OpenShareActionTest, AnotherSharesFailedLoginKeepsTheProgramsCredentials)
{
    signInSession();
    // The dialog logs in to the picked share; the program's own login there is refused.
    ModalAnswer answer([&](QWidget* modal) {
        // Tells the open-share dialog from any later one, so that the login reply is replaced when
        // the work is picked.
        const bool picking = qobject_cast<OpenShareDialog*>(modal) != nullptr;
        pickWork(modal, QStringLiteral("South Shop"), QStringLiteral("Coat"));
        // The dialog has chosen its share by now, and its accept is still queued. The refusal is
        // thus in place before the program tries its own login.
        if (picking)
            server->setReply(QStringLiteral("login"), "_err://zan/refused: share closed");
    }, true);
    TestMainWindow window;
    window.onOpenShare();
    EXPECT_TRUE(window.calls.isEmpty());
    const AuthInfo session = shareConnector->authInfo();
    EXPECT_EQ(session.user, QStringLiteral("ann"));
    EXPECT_EQ(session.password, QStringLiteral("pw"));
    EXPECT_EQ(session.domain, QStringLiteral("north"));
    // The token is gone but user, password and the former share remain, so a later action can log
    // in again without asking.
    EXPECT_TRUE(shareConnector->service()->token().isEmpty());
}

TEST_F(OpenShareActionTest, ConnectorRequestsNeedALogin)
{
    EXPECT_FALSE(shareConnector->get(QStringLiteral("w1")).first);
    EXPECT_TRUE(shareConnector->getPlotterList().isEmpty());
    // Without a login the connector turns both calls down by itself, and no command reaches the
    // server.
    EXPECT_EQ(server->commands(), QStringList());
    signInSession();
    EXPECT_TRUE(shareConnector->put(QStringLiteral("w1"), "{\"new\": 1}", "png", {}, {}, {}, {}, {}, {}));
    EXPECT_EQ(server->work(QStringLiteral("w1")).data, QStringLiteral("{\"new\": 1}"));
    EXPECT_FALSE(shareConnector->put(QStringLiteral("s1"), "x", {}, {}, {}, {}, {}, {}, {})); // another share's work
    EXPECT_TRUE(shareConnector->putPlotterJob(QStringLiteral("k"), QStringLiteral("p1"), QStringLiteral("f.plt"), "PU;", QStringLiteral("12")));
    // The same job as above with an empty plotter id, which alone makes it fail.
    EXPECT_FALSE(shareConnector->putPlotterJob(QStringLiteral("k"), QString(), QStringLiteral("f.plt"), "PU;", QStringLiteral("12")));
    server->setReply(QStringLiteral("plotters"), "<total>0</total>");
    // The plotter list is passed on byte for byte, even though it is not in the format of the
    // other replies.
    EXPECT_EQ(shareConnector->getPlotterList(), QByteArray("<total>0</total>"));
}

#include "OpenShareActionTest.moc"
