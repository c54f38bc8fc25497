/*
 * Checks how the share client behaves when addresses, keys, shares or replies are unusable. The
 * first tests need no server; the fixture tests run against a local test server that plays
 * scripted actions and records the frames it receives. The usual order is connect, login, then
 * requests, and signIn() prepares a session for tests that need a key. Failures of a connect or
 * request come back as bytes that start with kErrorMarker, not as exceptions. Counting frames
 * before and after a call shows what really went out.
 */
#include "ShareServiceFixture.h"

#include "support/OpenSslBlowFish.h"

#include "service/ShareServiceConstants.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtEndian>
#include <QWidget>

using ZanSystem::AbstractService;
using namespace ZanSystem::ShareService;

namespace {

// Copies of what a message box showed, since the box itself is closed by the time a test looks.
struct Notice {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
};

// Runs `call`, closing and recording every message box it shows.
QList<Notice> noticesOf(const std::function<void()>& call)
{
    QList<Notice> notices;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // A closed box is no longer visible, so a later tick does not record it a second time.
            if (box && box->isVisible()) {
                notices.append({box->windowTitle(), box->text(), box->textFormat()});
                box->done(0);
            }
        }
    });
    // Must run before the call: a message box waits in its own event loop and would hold up call()
    // for good. The timer fires within that loop and closes the box. If no box appears, the list
    // stays empty.
    closer.start(5);
    call();
    return notices;
}

} // namespace

TEST(ShareNotice, TextDropsMarkersAndEverythingUpToTheFirstColon)
{
    struct Case {
        QByteArray reply;
        QString shown;
    };
    const Case cases[] = {
        {"_err://zan/login: wrong password", QStringLiteral(" wrong password")},
        {"_err://zan/A:B:C", QStringLiteral("B:C")},
        {"_ssn:///_err://zan/busy", QStringLiteral("busy")},
        {"x_err://zan/y_err://zan/z", QStringLiteral("xyz")},
        {"_err://zan/resolve: Host not found", QStringLiteral(" Host not found")},
        {"_err://zan/", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbstractService::errorNoticeText(c.reply), c.shown) << c.reply.constData();
}

TEST(ShareNotice, ShownAsPlainTextOnlyOverAWindow)
{
    QWidget window;
    QWidget child(&window);
    struct Case {
        QWidget* parent;
        int shown;
    };
    // Only a parent that is itself a window gets a box. A child widget and a null parent get none,
    // and the call still returns.
    const Case cases[] = {{&window, 1}, {&child, 0}, {nullptr, 0}};
    for (const Case& c : cases) {
        AbstractService service(c.parent);
        const QList<Notice> notices = noticesOf([&] { service.showErrorNotice("_err://zan/x: <b>bold</b>"); });
        ASSERT_EQ(notices.size(), c.shown);
        if (c.shown) {
            EXPECT_EQ(notices.at(0).title, QStringLiteral("Network Error"));
            // The tags must arrive as typed: the text comes from a server reply and must not be
            // shown as rich text.
            EXPECT_EQ(notices.at(0).text, QStringLiteral(" <b>bold</b>"));
            EXPECT_EQ(notices.at(0).format, Qt::PlainText);
        }
    }
    AbstractService service(&window);
    // An empty reply is no error, so nothing appears even over a window.
    EXPECT_TRUE(noticesOf([&] { service.showErrorNotice(QByteArray()); }).isEmpty());
}

TEST(ShareAddress, SettingHoldsOverTheDefaults)
{
    const AbstractService service(nullptr);
    // An invalid QVariant leaves the default host and port in force.
    setServerSetting(QVariant());
    EXPECT_EQ(service.serverAddress(kDefaultHost, kDefaultPort), QStringLiteral("127.0.0.1:9688"));
    setServerSetting(QStringLiteral("nocolon"));
    // The setting is handed back without a check of its form; that it is not host:port shows only
    // in connect().
    EXPECT_EQ(service.serverAddress(kDefaultHost, kDefaultPort), QStringLiteral("nocolon"));
    // The setting would outlast the test, so it is taken back for the ones that follow.
    setServerSetting(QVariant());
}

TEST(ShareAddress, NotHostColonPortIsAnErrorNotAThrow)
{
    // One part, three parts and an empty text: none of them splits into a host and a port.
    for (const char* address : {"nocolon", "a:1:2", ""}) {
        setServerSetting(QString::fromLatin1(address));
        TestService service;
        QByteArray answer;
        EXPECT_NO_THROW(answer = service.connect(kDefaultHost, kDefaultPort)) << address;
        EXPECT_TRUE(answer.startsWith(kErrorMarker)) << address;
        EXPECT_FALSE(service.request()->isConnected());
    }
    setServerSetting(QVariant());
}

TEST_F(ShareServiceTest, ConnectRefusedGivesCanceledAndNoHost)
{
    // The port has to be read before the server is destroyed. After that nothing listens there,
    // and the connect is refused.
    const quint16 port = server->port();
    server.reset();
    setServerSetting(QStringLiteral("127.0.0.1:%1").arg(port));
    EXPECT_EQ(connectService(), QByteArray("_err://zan/Operation canceled"));
    EXPECT_EQ(QByteArray(service->host()), QByteArray());
    // Puts a server back so that the fixture's pointer is not null after the test body.
    server = std::make_unique<ShareTestServer>();
}

TEST_F(ShareServiceTest, MissingGreetingIsAFailureAndStoresNoHost)
{
    for (ShareTestServer::Greeting greeting :
         {ShareTestServer::Greeting::Silent, ShareTestServer::Greeting::Close, ShareTestServer::Greeting::Error}) {
        server->setGreeting(greeting);
        const QByteArray answer = connectService();
        EXPECT_TRUE(answer.startsWith(kErrorMarker)) << answer.constData();
        // sizeof counts the closing zero of the marker, hence the -1. The reply must be longer
        // than the bare marker, which means it gives a reason.
        EXPECT_GT(answer.size(), int(sizeof kErrorMarker) - 1);
        EXPECT_EQ(QByteArray(service->host()), QByteArray());
        EXPECT_FALSE(service->request()->isConnected());
    }
    server->setGreeting(ShareTestServer::Greeting::Normal);
    // The same service connects normally afterwards, so the failed tries left nothing behind. An
    // empty reply means success.
    EXPECT_EQ(connectService(), QByteArray());
}

TEST_F(ShareServiceTest, UnusableServerValueGivesNoKeyAndNoLogin)
{
    // Values at the edges of the range are refused: 0, 1, kModulus - 1 and kModulus itself. Modulo
    // kModulus, powers of these can only be 0, 1 or kModulus - 1, whatever the exponent, so the
    // result would hardly depend on the client's own number. The other replies lack the Y field,
    // its closing comma or a plain number, or hold 23 digits, more than 64 bits can take.
    const QByteArray modulusLess1 = QByteArray::number(kModulus - 1);
    const QByteArray replies[] = {
        "{X: 5, }", "{Y: 5 }", "{Y: , }", "{Y: 12a, }", "{Y: -5, }", "{Y: 0, }", "{Y: 1, }",
        "{Y: " + modulusLess1 + ", }", "{Y: " + QByteArray::number(kModulus) + ", }",
        "{Y: 99999999999999999999999, }", "_err://zan/setup: refused",
    };
    ASSERT_EQ(connectService(), QByteArray());
    for (const QByteArray& reply : replies) {
        SCOPED_TRACE(reply.toStdString());
        server->setKeyReply(reply);
        const int before = server->frames().size();
        // login() returns an empty array here rather than an error; the empty key and token are
        // what show the failure.
        EXPECT_EQ(service->login(QStringLiteral("ann"), QStringLiteral("pw"), QStringLiteral("shop")), QByteArray());
        EXPECT_TRUE(service->sessionKey().isEmpty());
        EXPECT_TRUE(service->token().isEmpty());
        // Earlier rounds left frames in the same list, so only those added by this login are
        // looked at.
        const QList<ShareTestServer::Frame> frames = server->frames().mid(before);
        ASSERT_EQ(frames.size(), 1); // the agreement only
        EXPECT_TRUE(frames.at(0).body.startsWith("_ssn:///setup?"));
    }
}

TEST_F(ShareServiceTest, FailedAgreementFailsTheConnect)
{
    service->login(QStringLiteral("ann"), QStringLiteral("pw"), QStringLiteral("shop")); // share known, not connected
    server->setKeyReply("{Y: 0, }");
    // With the share already known, connecting includes the key agreement, so a bad server value
    // fails the connect itself. In the test above no share was set yet, and the connect succeeded.
    EXPECT_TRUE(connectService().startsWith(kErrorMarker));
    EXPECT_TRUE(service->sessionKey().isEmpty());
}

TEST_F(ShareServiceTest, UnsafeSharesAndTokensAreRefused)
{
    ASSERT_EQ(connectService(), QByteArray());
    for (const char* share : {"a/b", "a?b", "a@b", "a:b", "a\nb", "a\tb"}) {
        SCOPED_TRACE(share);
        const int before = server->frames().size();
        EXPECT_EQ(service->login(QStringLiteral("ann"), QStringLiteral("pw"), QString::fromLatin1(share)), QByteArray());
        // The unchanged count shows that the share is refused before anything is sent.
        EXPECT_EQ(server->frames().size(), before);
        EXPECT_TRUE(service->sendService(QStringLiteral("zan://"), QStringLiteral("x"), {}).startsWith(kErrorMarker));
        EXPECT_EQ(server->frames().size(), before);
    }
    // The token given by the server is held to a similar rule: with a slash in it, it is not
    // stored and the login yields nothing.
    server->script({ShareTestServer::reply("zan:///?\"to/ken\"")});
    EXPECT_EQ(service->login(QStringLiteral("ann"), QStringLiteral("pw"), QStringLiteral("shop")), QByteArray());
    EXPECT_TRUE(service->token().isEmpty());
}

TEST_F(ShareServiceTest, BrokenReplyFramesAreErrors)
{
    struct Case {
        const char* name;
        ShareTestServer::Action action;
    };
    const Case cases[] = {
        {"silence", ShareTestServer::silence()},
        {"close", ShareTestServer::close()},
        {"lying length", ShareTestServer::lyingLength()},
        {"too long", ShareTestServer::bytes(QByteArray("\x10\0\0\0abc", 7))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends with disconnect(), so the next one starts on a fresh connection that the
        // broken reply has not touched.
        ASSERT_EQ(connectService(), QByteArray());
        server->script({c.action});
        const QByteArray reply = service->sendReqToServer("ping", QByteArray(), kChunkSize);
        EXPECT_TRUE(reply.startsWith(kErrorMarker)) << reply.constData();
        EXPECT_GT(reply.size(), int(sizeof kErrorMarker) - 1);
        service->disconnect();
    }
}

TEST_F(ShareServiceTest, EmptyFrameIsAnEmptyReplyAndOneFrameIsReadPerRequest)
{
    ASSERT_EQ(connectService(), QByteArray());
    server->script({ShareTestServer::raw(QByteArray()), ShareTestServer::raw("second")});
    // Empty is a valid answer here; a failure would start with kErrorMarker. The second frame must
    // stay for the next request and not be joined to this one.
    EXPECT_EQ(service->sendReqToServer("one", QByteArray(), kChunkSize), QByteArray());
    EXPECT_EQ(service->sendReqToServer("two", QByteArray(), kChunkSize), QByteArray("second"));
}

TEST_F(ShareServiceTest, HugeUncompressedSizeIsNoCompressedReplyAndIsNotUnpacked)
{
    signIn();
    // qCompress() puts the unpacked size in front as four big-endian bytes. The true size, 1, is
    // cut off and replaced by 0x7fffffff, a claim of about 2 GiB.
    QByteArray bomb("\x7f\xff\xff\xff", 4);
    bomb += qCompress(QByteArray("x")).mid(4);
    // Counter mode is its own inverse, so the client's decryption brings back exactly these bytes,
    // false size included.
    const QByteArray raw = OpenSslBlowFish::ctr(bomb, service->sessionKey());
    server->script({ShareTestServer::raw(raw)});
    // Taken as it came: nothing is allocated for the size it claims.
    EXPECT_EQ(service->sendReqToServer("x", service->sessionKey(), kChunkSize), raw);
}

TEST_F(ShareServiceTest, PlainRepliesToAnEncryptedLongRequestAreTakenAsTheyCame)
{
    ASSERT_EQ(connectService(), QByteArray());
    // A key under which the plain acknowledgement reads as a size past the cap.
    const QByteArray key("40414243444546474849");
    // Decrypting the plain marker with this key gives the four bytes a client would read as a
    // size. The assertion keeps the test honest: with a key that gives a small size it would stop
    // here instead of checking another case.
    const QByteArray head = OpenSslBlowFish::ctr(QByteArray(kSessionMarker).left(4), key);
    ASSERT_GT(qFromBigEndian<quint32>(head.constData()), kMaxReplySize);
    server->script({ShareTestServer::raw(kSessionMarker), ShareTestServer::raw("zan:///?{ok: true, }")});
    // 100 bytes more than one chunk, so the text goes out in two frames. The first is answered by
    // the bare session marker, the second by the real reply.
    const QByteArray text(kChunkSize + 100, 'p');
    const int before = server->frames().size();
    EXPECT_EQ(service->sendReqToServer(text, key, kChunkSize), QByteArray("zan:///?{ok: true, }"));
    EXPECT_EQ(server->frames().size() - before, 2);
}

TEST_F(ShareServiceTest, ReplyPiecesWithoutDataEndTheRequest)
{
    signIn();
    // Two forms of a piece without data: the continuation marker alone, and the marker followed by
    // the session marker.
    const QList<QByteArray> empty{kContinuation, QByteArray(kContinuation) + kSessionMarker};
    for (const QByteArray& piece : empty) {
        SCOPED_TRACE(piece.constData());
        // More than the client takes, then a last piece it must never reach.
        QList<ShareTestServer::Action> actions;
        for (int i = 0; i < kMaxEmptyReplyPieces + 1; ++i)
            actions << ShareTestServer::reply(piece);
        actions << ShareTestServer::reply("end");
        server->script(actions);
        const int before = server->frames().size();
        const QByteArray reply = service->sendReqToServer("x", service->sessionKey(), kChunkSize);
        EXPECT_TRUE(reply.startsWith(kErrorMarker)) << reply.constData();
        // Each further piece costs one request frame, so the count shows that the client gave up
        // exactly at the limit and did not reach "end".
        EXPECT_EQ(server->frames().size() - before, kMaxEmptyReplyPieces);
        server->script({});
    }
    // Empty pieces between pieces with data are no fault.
    QList<ShareTestServer::Action> actions;
    // Twice one less than the limit, with "B" in between. That passes only if a piece with data
    // starts the count of empty ones again.
    for (int i = 0; i < kMaxEmptyReplyPieces - 1; ++i)
        actions << ShareTestServer::reply(kContinuation);
    actions << ShareTestServer::reply(kContinuation + QByteArray("B"));
    for (int i = 0; i < kMaxEmptyReplyPieces - 1; ++i)
        actions << ShareTestServer::reply(kContinuation);
    actions << ShareTestServer::reply("A");
    server->script(actions);
    // "B" arrived first and "A" last, yet the result is "AB": a later piece goes in front of those
    // already received.
    EXPECT_EQ(service->sendReqToServer("x", service->sessionKey(), kChunkSize), QByteArray("AB"));
}

TEST_F(ShareServiceTest, AServerThatEndsTheConnectionIsConnectedAgainForTheNextRequest)
{
    const ShareTestServer::Action ends[] = {ShareTestServer::close(), ShareTestServer::reset()};
    for (const ShareTestServer::Action& end : ends) {
        SCOPED_TRACE(int(end.kind));
        signIn();
        const int connections = server->connections();
        server->script({end});
        // The request during which the connection ends is not repeated; it fails, and only the
        // next call connects again by itself.
        EXPECT_FALSE(service->call(QStringLiteral("worklist"), "{}").first);
        EXPECT_FALSE(service->isConnected());
        const QPair<bool, QByteArray> next = service->call(QStringLiteral("worklist"), "{}");
        EXPECT_TRUE(next.first) << next.second.constData();
        // Exactly one new connection, so the client did not need several tries.
        EXPECT_EQ(server->connections(), connections + 1);
        // The request after the reconnect has the full form again, with token and share in front
        // of the name.
        EXPECT_EQ(server->plainTexts().last(), QByteArray("zan://T0K3N@shop/worklist?{}"));
        service->logout();
        service->disconnect();
    }
}

TEST_F(ShareServiceTest, SendAfterTimeoutFails)
{
    ASSERT_EQ(connectService(), QByteArray());
    server->script({ShareTestServer::silence()});
    EXPECT_TRUE(service->sendReqToServer("a", QByteArray(), kChunkSize).startsWith(kErrorMarker));
    // A timeout closes the connection, so a late answer cannot be taken for the reply to the next
    // request.
    EXPECT_FALSE(service->request()->isConnected());
    // Unlike call(), sendReqToServer() does not connect again; it fails until someone does.
    EXPECT_TRUE(service->sendReqToServer("b", QByteArray(), kChunkSize).startsWith(kErrorMarker));
    // With no packets there is no write that could fail, so the marker comes back without a
    // reason.
    EXPECT_EQ(service->request()->sendRequest({}), QByteArray(kErrorMarker));
    // The first failed write ends the request: one reason, not one per packet.
    const QByteArray one = service->request()->sendRequest({"a"});
    ASSERT_GT(one.size(), int(sizeof kErrorMarker) - 1);
    EXPECT_EQ(service->request()->sendRequest({"a", "b", "c"}), one);
    // Disconnecting what is already closed is no error.
    EXPECT_EQ(service->disconnect(), QByteArray());
}
